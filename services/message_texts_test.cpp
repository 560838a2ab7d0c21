/*
 * Checks the cached lookup of message lines with real files in a scratch directory. The fixture
 * empties the cache and sets TXTPATH and TSLLANG; each test then looks lines up through chtext or
 * the two language wrappers. A lookup that ends the run is caught as RunStop, so its console
 * output can be compared whole. The cache outlives a single lookup, so the order of calls within a
 * test matters.
 */
#include "services/message_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "services/config_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/test_scratch_dir.h"
#include "services/text_file_test.h"
#include "services/text_streams.h"

namespace {

using namespace services;
using namespace services::testing_support;

// Texts and their files are named relative to a scratch working directory,
// so that the missing-line texts stay short enough to be read whole.
class MessageTexts : public ::testing::Test {
 protected:
  // The cache and the two resolved file names outlast a test, so they are emptied here; a name
  // kept from before would ignore the settings made below.
  MessageTexts() {
    reset_message_texts();
    configuration_.environment.set("TXTPATH", "txt");
    configuration_.environment.set("TSLLANG", "fr");
  }
  ~MessageTexts() override {
    reset_message_texts();
    reset_text_streams();
  }

  // The console output of a call that stops the run; "" when it returns.
  template <typename Call>
  std::string stop_output(Call&& call) {
    // The capture starts before the call, so it holds what was written ahead of the RunStop. The
    // output of a call that returns is dropped.
    services::testing::ConsoleCapture console;
    try {
      call();
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, stop_status);
      return console.bytes();
    }
    return "";
  }

  // The line as chtext gives it, without its trailing blanks; length_ is kept.
  std::string line(const std::string& file, int n) {
    // The "#" fill would show in the result if chtext left part of the 70 characters unwritten.
    std::string text(message_text_length, '#');
    chtext(file, n, text, length_);
    // For an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  Configuration configuration_;
  ScratchDir dir_;
  // Declared after dir_ because it is built from its path; members are destroyed in reverse order,
  // so it ends while dir_ still exists.
  WorkingDirectory here_{dir_.path()};
  int length_ = -1;
};

TEST_F(MessageTexts, GivesTheLineOrSaysWhichIsMissing) {
  write_text_file("t3", {"first", "  second  ", "third"});
  const struct {
    const char* file;
    int n;
    const char* text;
  } cases[] = {
      {"t3", 1, "first"},
      {"t3", 2, "  second"},
      {"t3", 3, "third"},
      {"t3", 0, "No text in file \"t3\" at line 0"},
      {"t3", -1, "No text in file \"t3\" at line -1"},
      {"t3", 5, "No text in file \"t3\" at line 5"},
      {"nofile", 2, "No text in file \"nofile\" at line 2         (file not found)"},
      {"nofile", 2, "No text in file \"nofile\" at line 2"},
      {"nofile  ", 1, "No text in file \"nofile\" at line 1"},
      {"t3   ", 1, "first"},
  };
  // The order of the cases counts: the first lookup in "nofile" carries the "(file not found)"
  // note, later ones do not, not even under the name with trailing blanks, which is the same file.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.n));
    EXPECT_EQ(line(c.file, c.n), c.text);
    // Leading blanks belong to the length: "  second" gives 8.
    EXPECT_EQ(length_, static_cast<int>(std::string(c.text).size()));
  }
}

TEST_F(MessageTexts, MissingLineTextIsCutAt70) {
  const std::string name(50, 'n');
  // 17 characters stand before the name and 50 in it, so the cut at 70 leaves room for the closing
  // quote, a blank and the "a" of "at".
  EXPECT_EQ(line(name, 123456789),
            ("No text in file \"" + name + "\" at line 123456789").substr(0, 70));
  EXPECT_EQ(length_, 70);
}

TEST_F(MessageTexts, LineIsTheFirst70Columns) {
  const std::string full(70, 'f');
  write_text_file("t", {full, full + "12", "x"});
  EXPECT_EQ(line("t", 1), full);
  EXPECT_EQ(length_, 70);
  EXPECT_EQ(line("t", 2), full);

  std::string narrow(4, '#'), wide(80, '#');
  chtext("t", 3, narrow, length_);
  EXPECT_EQ(narrow, "x   ");
  // The size of the destination decides between cutting and padding, but the length describes the
  // line itself: four characters arrive and 70 is reported.
  chtext("t", 1, narrow, length_);
  EXPECT_EQ(narrow, "ffff");
  EXPECT_EQ(length_, 70);
  chtext("t", 3, wide, length_);
  EXPECT_EQ(wide, "x" + std::string(79, ' '));
}

TEST_F(MessageTexts, FileIsReadOnceAndKept) {
  write_text_file("t", {"kept"});
  EXPECT_EQ(line("t", 1), "kept");
  // With the file gone, the second lookup can only be answered from the cache.
  std::remove("t");
  EXPECT_EQ(line("t", 1), "kept");
}

TEST_F(MessageTexts, EleventhFileIsFatal) {
  // Files that cannot be found stay registered and count.
  for (int k = 1; k <= text_cache_files; ++k) line("f" + std::to_string(k), 1);
  // The "%d" in the name must reach the message as plain text, not as a format.
  EXPECT_EQ(stop_output([&] { line("f%d", 1); }),
            "Fatal error in chtext (chtexg) : "
            "\nCannot load \"f%d\" - maximum of 10 files only."
            "\nProgram terminated."
            "\nStop - Program terminated.\n");
  // The refused file leaves the ten registered ones usable. f10 was already looked up in the loop,
  // so its note is not repeated.
  EXPECT_EQ(line("f10", 1), "No text in file \"f10\" at line 1");
}

TEST_F(MessageTexts, LinesOfAllFilesShareOneTable) {
  write_text_file("a", numbered_lines(600));
  write_text_file("b", numbered_lines(400));
  write_text_file("c%s", {"one more"});
  EXPECT_EQ(line("a", 600), "line 600");
  EXPECT_EQ(line("b", 400), "line 400");
  // 600 and 400 lines fill the table exactly, and a is still readable after b was loaded; the
  // single line of "c%s" is the one too many.
  EXPECT_EQ(line("a", 1), "line 1");
  EXPECT_EQ(stop_output([&] { line("c%s", 1); }),
            "Fatal error in chtext (chtexg) : "
            "\nInternal array \"texte\" too small (1000) to load file \"c%s\"."
            "\nProgram terminated."
            "\nStop - Program terminated.\n");
}

TEST_F(MessageTexts, OneFileOfMoreThan1000LinesIsFatal) {
  write_text_file("big", numbered_lines(text_cache_lines + 1));
  EXPECT_NE(stop_output([&] { line("big", 1); }), "");
  // Without the reset the rewritten file could be answered from what the failed load left behind.
  // 1001 lines stop the run and exactly 1000 pass.
  reset_message_texts();
  write_text_file("big", numbered_lines(text_cache_lines));
  EXPECT_EQ(line("big", 1000), "line 1000");
}

TEST_F(MessageTexts, ConsoleAndLabelTextsComeFromTheLanguageFiles) {
  // Brings the directory txt into being for the files written next.
  dir_.touch("txt/keep");
  write_text_file("txt/textg.fr", {"console"});
  write_text_file("txt/texte.fr", {"label 1", "label 2"});
  std::string text(message_text_length, ' ');
  gettextg(1, text, length_);
  EXPECT_EQ(text.substr(0, 8), "console ");
  gettexte(2, text, length_);
  EXPECT_EQ(text.substr(0, 8), "label 2 ");
  EXPECT_EQ(length_, 7);

  // The names are resolved on the first call only.
  write_text_file("txt/textg.en", {"other language"});
  configuration_.environment.set("TSLLANG", "en");
  gettextg(1, text, length_);
  EXPECT_EQ(text.substr(0, 8), "console ");
}

TEST_F(MessageTexts, MissingConsoleFileNamesItsPlace) {
  dir_.touch("txt/keep");
  std::string text(message_text_length, ' ');
  gettextg(5, text, length_);
  EXPECT_EQ(text.substr(0, length_), "No text in file \"txt/textg.fr\" at line 5         (file not found)");
  gettextg(5, text, length_);
  EXPECT_EQ(text.substr(0, length_), "No text in file \"txt/textg.fr\" at line 5");
}

}  // namespace
