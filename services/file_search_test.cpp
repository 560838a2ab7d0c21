/*
 * Checks name resolution, deletion and listing against real files in scratch directories. Each
 * test starts with two directories, d1 and d2, joined in the path list TXTPATH, and with an empty
 * record of trace lines. The tests then write files, set variables and compare the status, the
 * resulting name and, in one case, the exact trace.
 */
#include "services/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "services/config_test_support.h"
#include "services/status.h"

namespace {

using namespace services;
using namespace services::testing_support;

// Global because the trace handler is a plain function that cannot carry state; SetUp empties it
// for each test.
std::vector<std::string> traces;
void recording_trace(const char* text) { traces.emplace_back(text); }

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    d1 = configuration.scratch.make_directory("d1");
    d2 = configuration.scratch.make_directory("d2");
    configuration.environment.set("TSLLANG", "fr");
    // The backslash behind d1 checks that a trailing separator is normalised and not doubled when
    // the file name is joined.
    configuration.environment.set("TXTPATH", d1 + "\\;" + d2);
    traces.clear();
    message_handlers().trace = recording_trace;
  }

  Configuration configuration;
  std::string d1, d2;
};

TEST_F(FileSearch, SearchesTheDirectoriesOfAPathListInOrder) {
  configuration.scratch.write("d2/texte.fr", "");
  std::string path;
  // The blanks at the end must be trimmed, and $TSLLANG must become "fr" inside the file part.
  EXPECT_EQ(resolve_name_f("?TXT/texte.$TSLLANG  ", path, 200), status::ok);
  EXPECT_EQ(path, d2 + "/texte.fr");
  // TSLLANG is traced before TXT because path_search expands the file name ahead of the list.
  EXPECT_EQ(traces, (std::vector<std::string>{"  - TSLLANG = 'fr' from environment",
                                              "  - TXT = '" + d1 + "\\;" + d2 + "' from environment 'TXTPATH'",
                                              "SEARCHING for 'texte.fr' in '" + d1 + "/;" + d2 + "'",
                                              "  -'" + d1 + "/texte.fr' -> Not found",
                                              "  -'" + d2 + "/texte.fr' -> Exists"}));

  // The order of directories outranks exact spelling: d1 now wins with another case, although d2
  // still holds the exact name.
  configuration.scratch.write("d1/TEXTE.FR", "");
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, 200), status::ok);
  EXPECT_EQ(path, d1 + "/TEXTE.FR");
}

TEST_F(FileSearch, FileInNoDirectoryGivesTheNameInTheFirst) {
  std::string path;
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, 200), status::missing);
  EXPECT_EQ(path, d1 + "/texte.fr");

  // A list of blanks and a separator has no entries, so the name comes back without a directory.
  configuration.environment.set("EMPTYPATH", " ; ");
  EXPECT_EQ(resolve_name_f("?EMPTY/texte.fr", path, 200), status::missing);
  EXPECT_EQ(path, "texte.fr");

  // The candidate is d1, "/" and the 8 characters of "texte.fr", which is d1.size() + 9. It may
  // have at most one less than the size, so this just fails.
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, d1.size() + 9), status::no_room);
  EXPECT_EQ(resolve_name_f("?NOPE/texte.fr", path, 200), status::undefined);
}

TEST_F(FileSearch, NameWithoutPathListIsExpandedAndTested) {
  configuration.scratch.write("d1/Data.txt", "");
  configuration.environment.set("D", d1);
  std::string path;
  EXPECT_EQ(resolve_name_f("$D//data.txt", path, 200), status::ok);
  EXPECT_EQ(path, d1 + "/Data.txt");
  EXPECT_EQ(resolve_name_f("$D/none.txt", path, 200), status::missing);
  EXPECT_EQ(path, d1 + "/none.txt");
  // 384 characters reach the limit, and the refusal must leave path as the former call set it.
  EXPECT_EQ(resolve_name_f(std::string(384, 'a'), path, 400), status::too_long);
  EXPECT_EQ(path, d1 + "/none.txt");

  std::string name = "$D/?X";
  EXPECT_EQ(resolve_name(name, 200), status::query_in_last);
  name = "$D/data.txt";
  EXPECT_EQ(resolve_name(name, 200), status::ok);
  EXPECT_EQ(name, d1 + "/Data.txt");
  name = "$NOPE/data.txt";
  EXPECT_EQ(resolve_name(name, 200), status::undefined);
}

TEST_F(FileSearch, ExistsExpandsInAShortBuffer) {
  configuration.scratch.write("d1/f", "");
  configuration.environment.set("D", d1);
  EXPECT_EQ(exists_f("$D/f   "), status::ok);
  EXPECT_EQ(exists_f("$D/g"), status::missing);
  EXPECT_EQ(exists_f("$NOPE/f"), status::undefined);
  // 128 characters are refused before any expansion.
  EXPECT_EQ(exists_f(std::string(128, 'a')), status::no_room);
}

TEST_F(FileSearch, DeletesByExpandedOrSearchedName) {
  configuration.environment.set("D", d1);
  const std::string plain = configuration.scratch.write("d1/f", "");
  EXPECT_EQ(file_delete_f("$D/f"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(plain));
  EXPECT_EQ(file_delete_f("$D/f"), status::missing);

  // The comma in the expanded name sends the deletion through the directory search, which passes
  // d1 and finds the file in d2.
  configuration.environment.set("LISTPATH", d1 + "," + d2);
  const std::string listed = configuration.scratch.write("d2/g", "");
  EXPECT_EQ(file_delete_f("?LIST/g"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(listed));
}

// A name that expands to 383 characters fits the buffer of the earlier
// form (384) only: in the current one (383) the expansion finds no room
// and the file stays.
TEST_F(FileSearch, DeletionBufferOfEachForm) {
  configuration.environment.set("D", d1);
  std::string relative;
  while (d1.size() + 1 + relative.size() < 383) {
    // Long paths are built from pieces of 151 characters, which keeps each component short enough
    // for the file system. With a d1 of 30 characters, 352 are left, then 201, then 50 for the
    // file name. A piece is added only above 200, so at least 50 always remain.
    const std::size_t left = 383 - d1.size() - 1 - relative.size();
    relative += left > 200 ? std::string(150, 'p') + "/" : std::string(left, 'f');
  }
  ASSERT_EQ(d1.size() + 1 + relative.size(), 383u);
  for (const int buffer : {383, 384}) {
    SCOPED_TRACE(buffer);
    // Written anew in each round, since the round with 384 deletes it.
    const std::string file = configuration.scratch.write("d1/" + relative, "");
    set_library_profile({.file_delete_buffer = buffer});
    EXPECT_EQ(file_delete_f("$D/" + relative), buffer == 383 ? status::missing : status::ok);
    EXPECT_EQ(std::filesystem::exists(file), buffer == 383);
  }
}

TEST_F(FileSearch, ListsTheNamesThatMatchAPattern) {
  configuration.scratch.write("d1/a.par", "");
  configuration.scratch.write("d1/B.PAR", "");
  configuration.scratch.write("d1/c.txt", "");
  NameListHandle list;
  // Starts at -1 to show that the 0 below comes from the call.
  int count = -1;
  EXPECT_EQ(name_list_count(list, count), status::not_open);
  EXPECT_EQ(count, 0);
  // The pattern must match "B.PAR" too, as case is ignored.
  ASSERT_EQ(name_list_open(list, d1 + "/*.par"), status::ok);
  EXPECT_EQ(name_list_count(list, count), status::ok);
  EXPECT_EQ(count, 2);
  std::vector<std::string> names;
  std::string name;
  while (name_list_next(list, name, 200) == status::ok) names.push_back(name);
  // Sorted so that the test does not depend on the order of the listing; capitals come before
  // small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{d1 + "/B.PAR", d1 + "/a.par"}));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(name_list_next(list, name, 200), status::not_open);
  EXPECT_EQ(name_list_close(list), status::not_open);

  ASSERT_EQ(name_list_open(list, d1 + "/c.*"), status::ok);
  // A name that does not fit leaves the list open, so the close below succeeds.
  EXPECT_EQ(name_list_next(list, name, 3), status::no_room);
  EXPECT_EQ(name, "");
  EXPECT_EQ(name_list_close(list), status::ok);
  EXPECT_EQ(name_list_open(list, "$NOPE/*"), status::undefined);
}

}  // namespace
