/*
 * Runs the stream routines on real files in a scratch directory and compares lines, status codes
 * and the bytes on disk. The fixture closes all streams after each test, so slots are handed out
 * from 0 again in the next one. write_file and file_bytes go around the stream table, which keeps
 * the preparation and the check of a file independent of the routines under test.
 */
#include "services/text_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/status.h"

namespace {

namespace fs = std::filesystem;
using namespace services;

// A scratch directory and a clean stream table for each test.
class TextStreams : public testing::Test {
 protected:
  // The process id and the test name keep parallel runs apart. The directory is removed first in
  // case an earlier run left one with the same name.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("text_streams_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Streams are closed before the files are removed, since some systems refuse to delete an open
    // file.
    reset_text_streams();
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write_file(const std::string& name, const std::string& bytes) const {
    // The temporary stream is destroyed at the end of the statement, so the bytes are written
    // before the path is returned.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  std::string file_bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Opens a file that is expected to open. It uses EXPECT_EQ because the ASSERT macros return
  // without a value and so do not work in a function that returns a slot.
  int open(const std::string& name, int mode) {
    int slot = -2;
    int status = 1;
    c2open(slot, name, mode, status);
    EXPECT_EQ(status, status::ok) << name;
    return slot;
  }

  fs::path dir_;
};

// Joins a line and its status so that one EXPECT_EQ checks both; the operator << below lets
// GoogleTest print them when they differ.
struct ReadResult {
  std::string line;
  int status;
  bool operator==(const ReadResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadResult& r) {
  return out << "{'" << r.line << "', " << r.status << "}";
}

ReadResult read_line(int slot, int size = text_line_buffer) {
  // The routines return 0 or negative codes, so a status left at 1 shows that it was not set.
  ReadResult result{"", 1};
  c2read(slot, result.line, size, result.status);
  return result;
}

TEST_F(TextStreams, ReadsCrLfAndLfLinesAlike) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"crlf", "abc\r\nde\r\n"}, {"lf", "abc\nde\n"}, {"mixed", "abc\r\nde\n"},
      {"no_end_crlf", "abc\r\nde"}, {"no_end_lf", "abc\nde"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int slot = open(write_file(c.name, c.bytes), stream_read);
    EXPECT_EQ(read_line(slot), (ReadResult{"abc", status::ok}));
    EXPECT_EQ(read_line(slot), (ReadResult{"de", status::ok}));
    // The end is reported only by the read after the last line, even when that line had no line
    // end.
    EXPECT_EQ(read_line(slot), (ReadResult{"", status::not_found}));
    int status = 1;
    c2close(slot, status);
    EXPECT_EQ(status, status::ok);
  }
}

TEST_F(TextStreams, EmptyLinesAndAnEmptyFile) {
  // Three empty lines with the endings CR LF, LF and CR CR LF, then x. The third shows that more
  // than one carriage return is dropped before the LF.
  const int slot = open(write_file("lines", "\r\n\n\r\r\nx\r\n"), stream_read);
  EXPECT_EQ(read_line(slot), (ReadResult{"", status::ok}));
  EXPECT_EQ(read_line(slot), (ReadResult{"", status::ok}));
  EXPECT_EQ(read_line(slot), (ReadResult{"", status::ok}));
  EXPECT_EQ(read_line(slot), (ReadResult{"x", status::ok}));
  EXPECT_EQ(read_line(slot), (ReadResult{"", status::not_found}));

  const int empty = open(write_file("empty", ""), stream_read);
  EXPECT_EQ(read_line(empty), (ReadResult{"", status::not_found}));
}

TEST_F(TextStreams, WriteThenReadRoundTrip) {
  int slot = open(path("out"), stream_create);
  int status = 1;
  c2write(slot, "first line", status);
  EXPECT_EQ(status, status::ok);
  c2write_f(slot, "padded   ", status);
  // A blank line given to c2write_f is written as one blank, whereas the empty line given to
  // c2write below writes only its line end.
  c2write_f(slot, "      ", status);
  c2write(slot, "", status);
  c2close_f(slot, status);
  EXPECT_EQ(file_bytes("out"), "first line\r\npadded\r\n \r\n\r\n");

  slot = open(path("out"), stream_read);
  std::string line(8, '#');
  // "first line" is cut to eight characters with status ok: c2read took the whole line, and only
  // the copy into the field shortens it. So the next read starts at the next line.
  const std::vector<std::string> expected = {"first li", "padded  ", "        ", "        "};
  for (const auto& want : expected) {
    c2read_f(slot, line, status);
    EXPECT_EQ(status, status::ok);
    EXPECT_EQ(line, want);
  }
  c2read_f(slot, line, status);
  EXPECT_EQ(status, status::not_found);
  EXPECT_EQ(line, "        ");
}

TEST_F(TextStreams, LongLineReportsTooLongAndLeavesTheRest) {
  // 1100 characters against room for 1023: the first read takes 1000 a and 23 b, the second the
  // remaining 77 b.
  const std::string long_line = std::string(1000, 'a') + std::string(100, 'b');
  const int slot = open(write_file("long", long_line + "\r\nnext\r\n"), stream_read);
  std::string line(1100, '#');
  int status = 1;
  c2read_f(slot, line, status);
  EXPECT_EQ(status, status::too_long);
  EXPECT_EQ(line, long_line.substr(0, 1023) + std::string(77, ' '));
  c2read_f(slot, line, status);
  EXPECT_EQ(status, status::ok);
  EXPECT_EQ(line, long_line.substr(1023) + std::string(1023, ' '));
  EXPECT_EQ(read_line(slot), (ReadResult{"next", status::ok}));
}

// The rows lie around the limit of 1023. With 1022 characters and CR LF the carriage return itself
// fills the buffer and must be dropped again; with 1024 the last c is left for a second read.
TEST_F(TextStreams, LinesThatFillTheBufferReadWhole) {
  const std::string full(1023, 'c');
  const ReadResult end_of_file{"", status::not_found};
  const struct { const char* name; std::string bytes; std::vector<ReadResult> reads; } cases[] = {
      {"1022 crlf", full.substr(1) + "\r\nnext\r\n",
       {{full.substr(1), status::ok}, {"next", status::ok}, end_of_file}},
      {"1023 crlf", full + "\r\nnext\r\n", {{full, status::ok}, {"next", status::ok}, end_of_file}},
      {"1023 cr cr lf", full + "\r\r\n", {{full, status::ok}, end_of_file}},
      {"1023 lf", full + "\n", {{full, status::ok}, end_of_file}},
      {"1023 no end", full, {{full, status::ok}, end_of_file}},
      {"1024 crlf", full + "c\r\n", {{full, status::too_long}, {"c", status::ok}, end_of_file}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int slot = open(write_file("fill", c.bytes), stream_read);
    for (const auto& want : c.reads) EXPECT_EQ(read_line(slot), want);
    // Each row writes the same file name again, so the stream of the row before has to be closed
    // first.
    reset_text_streams();
  }
}

// Size 4 leaves room for three characters. "def" fills it and still reads as ok because only the
// line end follows; "xy" is stored with its carriage return, which is then removed.
TEST_F(TextStreams, SmallCallerBuffer) {
  const int slot = open(write_file("small", "abcdef\r\nxy\r\n"), stream_read);
  EXPECT_EQ(read_line(slot, 4), (ReadResult{"abc", status::too_long}));
  EXPECT_EQ(read_line(slot, 4), (ReadResult{"def", status::ok}));
  EXPECT_EQ(read_line(slot, 4), (ReadResult{"xy", status::ok}));
}

TEST_F(TextStreams, OpenModesAndTheirFailures) {
  const struct { const char* name; int mode; int status; } cases[] = {
      {"missing", stream_read, status::not_open},
      {"missing", -stream_read, status::not_open},
      {"missing", stream_update, status::not_open},
      {"no_dir/new", stream_create, status::create_failed},
      {"no_dir/new", stream_append, status::not_open},
      {"existing", 4, status::wrong_mode},
      {"existing", -4, status::wrong_mode},
      {"existing", -2147483647 - 1, status::wrong_mode}};
  write_file("existing", "x\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode);
    // Starts at 7 to show that a failed open sets the slot to -1 and does not leave the caller's
    // value.
    int slot = 7;
    int status = 1;
    c2open(slot, path(c.name), c.mode, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(slot, -1);
  }
  // A refused mode must not have touched the file.
  EXPECT_EQ(file_bytes("existing"), "x\r\n");
}

TEST_F(TextStreams, UpdateAppendAndCreate) {
  const std::string file = write_file("f", "aaa\r\nbbb\r\nccc\r\n");
  int status = 1;
  int slot = open(file, stream_update);
  EXPECT_EQ(read_line(slot), (ReadResult{"aaa", status::ok}));
  // Reading "aaa" leaves the position behind its CR LF, so BBB replaces bbb, which has the same
  // length, and the next read finds ccc. The stream changes direction twice here, which relies on
  // the seek in prepare.
  c2write(slot, "BBB", status);
  EXPECT_EQ(read_line(slot), (ReadResult{"ccc", status::ok}));
  c2close(slot, status);
  EXPECT_EQ(file_bytes("f"), "aaa\r\nBBB\r\nccc\r\n");

  // A negative mode opens like its absolute value.
  slot = open(file, -stream_append);
  c2write(slot, "ddd", status);
  c2close(slot, status);
  EXPECT_EQ(file_bytes("f"), "aaa\r\nBBB\r\nccc\r\nddd\r\n");

  slot = open(file, stream_create);
  // Opening with stream_create has already emptied the file, so the first read meets its end.
  EXPECT_EQ(read_line(slot), (ReadResult{"", status::not_found}));
  c2close(slot, status);
  EXPECT_EQ(file_bytes("f"), "");
}

TEST_F(TextStreams, PaddedNameIsTrimmed) {
  write_file("named", "z\r\n");
  int slot = -1;
  int status = 1;
  c2open_f(slot, path("named") + "      ", stream_read, status);
  EXPECT_EQ(status, status::ok);
  EXPECT_EQ(read_line(slot), (ReadResult{"z", status::ok}));
}

TEST_F(TextStreams, FullTableRefusesWithoutTouchingTheFile) {
  const std::string file = write_file("shared", "keep\r\n");
  // Opens the same file once for each entry, and the slots come in ascending order from 0 to 99.
  for (int i = 0; i < text_stream_slots; ++i) EXPECT_EQ(open(file, stream_read), i);

  int slot = 5;
  int status = 1;
  // Tried with stream_create because that mode would empty the file if it were opened; the
  // unchanged bytes prove that it was not.
  c2open(slot, file, stream_create, status);
  EXPECT_EQ(status, status::no_slot);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(file_bytes("shared"), "keep\r\n");

  c2close(42, status);
  EXPECT_EQ(status, status::ok);
  // 42 is the only free entry, so the next open must receive it.
  EXPECT_EQ(open(file, stream_read), 42);
}

TEST_F(TextStreams, SlotsNotOpenAreRefused) {
  int status = 1;
  std::string line;
  // -1 and 100 lie outside the table, while 0 and 99 are its first and last entries and merely not
  // open.
  for (int slot : {-1, 0, 99, 100}) {
    SCOPED_TRACE(slot);
    c2read(slot, line, text_line_buffer, status);
    EXPECT_EQ(status, status::no_slot);
    c2write(slot, "x", status);
    EXPECT_EQ(status, status::no_slot);
    c2close(slot, status);
    EXPECT_EQ(status, status::no_slot);
  }
  const int slot = open(write_file("once", ""), stream_read);
  c2close(slot, status);
  EXPECT_EQ(status, status::ok);
  // The first close emptied the entry, so the second is refused before it can reach fclose with a
  // released file.
  c2close(slot, status);
  EXPECT_EQ(status, status::no_slot);
}

TEST_F(TextStreams, WriteToReadOnlyStreamFails) {
  const int slot = open(write_file("ro", "x\r\n"), stream_read);
  // Starts at the value of success, so the test fails if c2write leaves the status alone.
  int status = 0;
  c2write(slot, "y", status);
  EXPECT_EQ(status, status::write_error);
  EXPECT_EQ(file_bytes("ro"), "x\r\n");
}

}  // namespace
