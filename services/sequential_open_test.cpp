#include "services/sequential_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/record_fields.h"
#include "services/run_frame.h"
#include "services/test_scratch_dir.h"

namespace services {
namespace {

using testing::ConsoleCapture;
using testing::IoTest;

// Each test's temporary directory is its own scratch directory.
class SequentialOpen : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    ::setenv("TSLTMPDIR", dir().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TSLTMPDIR");
    IoTest::TearDown();
  }
  // Opens on unit 9, writes one line when asked, closes; the file's bytes.
  std::string open_write_close(const std::string& name, int mode, int expected_err, const char* line = nullptr) {
    // -1 is none of the open_status codes, so a match below shows that opensq wrote err.
    int err = -1;
    opensq(9, name, mode, err);
    EXPECT_EQ(err, expected_err);
    // The unit may be open only after a success; every failure has to leave it closed.
    EXPECT_EQ(unit_is_open(9), expected_err == open_status::ok);
    if (line != nullptr && unit_is_open(9)) {
      EXPECT_EQ(try_write_list(9, {line}), IoStatus::ok);
    }
    try_close_unit(9);
    // Drops the five characters of "$TMP/", so a name passed in must begin with them.
    return text_of(path(name.substr(5)));
  }
};

TEST_F(SequentialOpen, ModesOnExistingAndMissingFiles) {
  // Longer than the 64 characters opensq reads of each line while it looks for the end, so the
  // rest of a line must not count as a further one.
  const std::string long_line = std::string(100, 'x') + "\r\n";
  const std::string long_after = long_line + " new\r\n";
  // The line written becomes the last of the file, so mode 1, which writes at the start, loses "a"
  // and "b" although the open itself did not empty the file. In mode 3 the line lands behind the
  // old ones. The leading blank of " new" comes from the list write.
  const struct {
    const char* name;
    const char* before;  // nullptr: no such file
    int mode;
    int err;
    const char* after;  // the file after the open and a line "new" written; nullptr: none
  } cases[] = {
      {"mode 1, missing", nullptr, 1, open_status::missing, nullptr},
      {"mode 1, existing: at the start", "a\r\nb\r\n", 1, open_status::ok, " new\r\n"},
      {"mode 2, existing: emptied", "a\r\nb\r\n", 2, open_status::ok, " new\r\n"},
      {"mode 2, missing: created", nullptr, 2, open_status::ok, " new\r\n"},
      {"mode 3, missing: created, at its start", nullptr, 3, open_status::ok, " new\r\n"},
      {"mode 3, empty file", "", 3, open_status::ok, " new\r\n"},
      {"mode 3, n lines: after line n", "a\r\nb\r\n", 3, open_status::ok, "a\r\nb\r\n new\r\n"},
      {"mode 3, lines ending in LF", "a\nb\n", 3, open_status::ok, "a\nb\n new\r\n"},
      {"mode 3, blank last line kept", "a\r\n\r\n", 3, open_status::ok, "a\r\n\r\n new\r\n"},
      {"mode 3, last line without line end is not glued", "a\r\nb", 3, open_status::ok, "a\r\nb\r\n new\r\n"},
      {"mode 3, a line longer than the read buffer", long_line.c_str(), 3, open_status::ok, long_after.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(path("f.txt").c_str());
    if (c.before != nullptr) put_file(path("f.txt"), c.before);
    const std::string bytes = open_write_close("$TMP/f.txt", c.mode, c.err, "new");
    if (c.after != nullptr) {
      EXPECT_EQ(bytes, c.after);
    }
    // A failed open in mode 1 must not create the file it did not find.
    if (c.after == nullptr && c.err != open_status::ok) {
      EXPECT_FALSE(inquire_exists(path("f.txt")));
    }
  }
}

TEST_F(SequentialOpen, AppendingTwiceKeepsBothLines) {
  open_write_close("$TMP/log", 3, open_status::ok, "one");
  // The second open has to step back over the end found by reading, not over the line "one", which
  // would then be overwritten.
  EXPECT_EQ(open_write_close("$TMP/log", 3, open_status::ok, "two"), " one\r\n two\r\n");
}

TEST_F(SequentialOpen, EmptyNameAndFailedOpen) {
  // A name of blanks counts as empty. Mode 1 reports it as missing, like a file that is not there,
  // and the other two modes as a failed open.
  const struct {
    std::string name;
    int mode;
    int err;
  } cases[] = {
      {"   ", 1, open_status::missing},
      {"", 2, open_status::open_failed},
      {"  ", 3, open_status::open_failed},
      {"$TMP/no/such/dir/f", 2, open_status::open_failed},
      {"$TMP/no/such/dir/f", 3, open_status::open_failed},
      {"$TMP", 3, open_status::open_failed},  // a directory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(c.mode));
    int err = -1;
    opensq(9, c.name, c.mode, err);
    EXPECT_EQ(err, c.err);
    EXPECT_FALSE(unit_is_open(9));
  }
}

TEST_F(SequentialOpen, UndeletableFileInModeTwo) {
  // The test rests on a directory without write permission, which does not hold back the
  // superuser.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser deletes in a read-only directory";
  ::mkdir(path("ro").c_str(), 0755);
  put_file(path("ro/f"), "old\r\n");
  ::chmod(path("ro").c_str(), 0555);
  int err = -1;
  // The file itself can be opened, but removing it needs write permission on its directory, so the
  // failure comes at the delete. The permission is given back right after, before the checks.
  opensq(9, "$TMP/ro/f", 2, err);
  ::chmod(path("ro").c_str(), 0755);
  EXPECT_EQ(err, open_status::delete_failed);
  EXPECT_FALSE(unit_is_open(9));
}

TEST_F(SequentialOpen, OpenfmtIsTheSameEntry) {
  put_file(path("f"), "a\r\n");
  int err = -1;
  // Mode 3 on an existing file shows that openfmt passes the mode on: "b" must land behind "a".
  openfmt(4, "$TMP/f", 3, err);
  ASSERT_EQ(err, open_status::ok);
  write_list(4, {"b"});
  close_unit(4);
  EXPECT_EQ(text_of(path("f")), "a\r\n b\r\n");
}

TEST_F(SequentialOpen, NegativeModeSucceedsQuietly) {
  ConsoleCapture console;
  int err = -1;
  opensq(9, "$TMP/f", -2, err);
  // err is set to ok before the mode's sign is looked at, so a negative mode that succeeds gives 0
  // as well.
  EXPECT_EQ(err, open_status::ok);
  EXPECT_TRUE(unit_is_open(9));
  EXPECT_EQ(console.bytes(), "");
}

// The fatal message of a negative mode or a bad mode, as the console shows it.
std::string fatal_bytes(const std::string& name, int mode) {
  ConsoleCapture console;
  int err = -1;
  try {
    opensq(9, name, mode, err);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    // The catch sits inside the capture's lifetime, so the message printed before the stop can
    // still be returned.
    EXPECT_EQ(stop.status, stop_status);
  }
  return console.bytes();
}

TEST_F(SequentialOpen, NegativeModeFailureIsFatalAndKeepsPercentInThePath) {
  // The message cuts the path at 64 characters, so the expected text depends on how long the
  // scratch directory's name is.
  const std::string shown = path("a%b%c").substr(0, 64);
  // The path is joined to the message after the mode and the code are filled in; otherwise its "%"
  // signs would take those values.
  EXPECT_EQ(fatal_bytes("$TMP/a%b%c", -1),
            "Fatal error in opensq : \nFichier " + shown + " iomode= 1, err= 3\nProgram terminated.\n"
            "Stop - Program terminated.\n");
}

TEST_F(SequentialOpen, BadModeIsAlwaysFatal) {
  const std::string shown = path("f").substr(0, 64);
  // The mode is checked before the file is touched, and a positive bad mode is as fatal as a
  // negative one. The message shows it without its sign, -7 as 7.
  for (const int mode : {0, 4, -7}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(fatal_bytes("$TMP/f", mode), "Fatal error in opensq(" + shown + ") : \nmode=" +
                                               std::to_string(std::abs(mode)) +
                                               "\nProgram terminated.\nStop - Program terminated.\n");
  }
}

TEST_F(SequentialOpen, FreeunitSkipsOpenUnits) {
  EXPECT_EQ(freeunit(), 3);
  open_unit({.unit = 1, .name = path("u1")});
  open_unit({.unit = 2, .name = path("u2")});
  // Units 1 and 2 are open but lie below the 3 where the search starts, so the answer does not
  // change.
  EXPECT_EQ(freeunit(), 3);
  for (const int unit : {3, 4, 6}) open_unit({.unit = unit, .name = path("u" + std::to_string(unit))});
  // The first gap is taken, not the number after the highest open unit: with 3, 4 and 6 open it is
  // 5, and once 5 is open it is 7.
  EXPECT_EQ(freeunit(), 5);
  open_unit({.unit = 5, .name = path("u5")});
  EXPECT_EQ(freeunit(), 7);
}

TEST_F(SequentialOpen, FexistAfterResolution) {
  // An empty file is enough: what counts is that the name resolves to a file, not what it holds.
  put_file(path("here"), "");
  int flag = -1;
  fexist("$TMP/here", flag);
  EXPECT_EQ(flag, 1);
  fexist("$TMP/gone", flag);
  EXPECT_EQ(flag, 0);
}

TEST_F(SequentialOpen, OpenunfNewAndOld) {
  // Mode 2 deletes this file first, so none of its bytes may show up in the new one.
  put_file(path("u.unf"), "stale");
  int err = -1;
  openunf(8, "$TMP/u.unf", 2, err);
  EXPECT_EQ(err, 0);
  write_unformatted(8, {std::int32_t{7}});
  close_unit(8);
  // Start byte 75, length 4, the value 7 with its lowest byte first, length 4 again, and the end
  // byte 130.
  EXPECT_EQ(bytes_of(path("u.unf")), (std::vector<int>{75, 4, 7, 0, 0, 0, 4, 130}));

  openunf(8, "$TMP/u.unf", 1, err);
  EXPECT_EQ(err, 0);
  std::int32_t value = 0;
  read_unformatted(8, {value});
  EXPECT_EQ(value, 7);
  close_unit(8);

  // In a mode other than 2 a name that does not resolve is reported through err and nothing is
  // opened, so this call returns instead of ending the run.
  openunf(8, "$TMP/none.unf", 1, err);
  EXPECT_NE(err, 0);
  EXPECT_FALSE(unit_is_open(8));
}

// An unformatted open has no failure branch: it ends the run with the
// run-time error line, status 2.
TEST_F(SequentialOpen, OpenunfThatCannotCreateEndsTheRun) {
  ConsoleCapture console;
  int err = -1;
  try {
    openunf(8, "$TMP/no/such/dir/u.unf", 2, err);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, io_error_status);
  }
  const std::string bytes = console.bytes();
  // rfind with position 0 tests for the beginning of the text; what follows the file name is left
  // open.
  EXPECT_EQ(bytes.rfind("Run-time error: open on unit 8, file \"" + path("no/such/dir/u.unf") + "\"", 0), 0u) << bytes;
  // The first line feed is also the last character, so the message is one line and no stop line
  // follows it.
  EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << bytes;
  EXPECT_FALSE(unit_is_open(8));
}

// A temporary directory of 300 characters and more: every open and test
// takes the whole path.
TEST_F(SequentialOpen, NamesOfAnyLengthAreOpenedWhole) {
  const std::string tmp = testing_support::make_long_directory(dir(), 300);
  ::setenv("TSLTMPDIR", tmp.c_str(), 1);
  int err = -1;
  opensq(9, "$TMP/f.txt", 2, err);
  ASSERT_EQ(err, open_status::ok);
  try_write_list(9, {"new"});
  try_close_unit(9);
  EXPECT_EQ(text_of(tmp + "/f.txt"), " new\r\n");
  int flag = 0;
  fexist("$TMP/f.txt", flag);
  EXPECT_EQ(flag, 1);
  opensq(9, "$TMP/f.txt", 1, err);
  EXPECT_EQ(err, open_status::ok);
  try_close_unit(9);

  openunf(8, "$TMP/u.unf", 2, err);
  write_unformatted(8, {std::int32_t{7}});
  close_unit(8);
  openunf(8, "$TMP/u.unf", 1, err);
  EXPECT_EQ(err, 0);
  std::int32_t value = 0;
  read_unformatted(8, {value});
  EXPECT_EQ(value, 7);
  close_unit(8);
}

// A name longer than the system takes is neither missing nor a failed
// open: the run stops saying that the path is too long, and names it.
TEST_F(SequentialOpen, APathTooLongForTheSystemStopsTheRun) {
  std::string deep;
  while (deep.size() < 5000) deep += "/" + std::string(40, 'p');
  const std::string name = "$TMP" + deep + "/f.txt";
  const std::string expanded = dir() + deep + "/f.txt";
  const std::function<void()> calls[] = {
      [&] { int err = 0; opensq(9, name, 1, err); },
      [&] { int err = 0; opensq(9, name, 2, err); },
      [&] { int flag = 0; fexist(name, flag); },
      [&] { int err = 0; openunf(8, name, 2, err); },
      [&] { delete_old_file(name); },
      [&] { std::string path; resolve_or_stop(name, path); },
  };
  for (const auto& call : calls) {
    ConsoleCapture console;
    try {
      call();
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, stop_status);
    }
    const std::string bytes = console.bytes();
    EXPECT_NE(bytes.find("Path too long: " + expanded + "\nStop - Program terminated."), std::string::npos)
        << bytes.substr(0, 200);
  }
}

}  // namespace
}  // namespace services
