/*
 * Drives the file units on real files and compares the bytes left on disk, the returned statuses
 * and the console text with exact expectations. A usual path is to write through a unit, close it
 * so that cached bytes reach the disk, then inspect the image or open it again from its first
 * record. The unit table, the last error reason and the page-read hook are shared by the whole
 * process, so tests that leave a unit open after a stop, or set the hook, put them back
 * themselves. A plain statement that fails throws RunStop, which the tests catch to check status
 * and message. Ends that depend on exit handlers cannot be seen from inside, so the last group
 * starts the probe as its own process.
 */
#include "services/file_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/buffered_file.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/record_fields.h"
#include "services/segmented_records.h"

namespace services {
namespace {

using testing::IoTest;

class UnformattedFile : public IoTest {
 protected:
  void open(const std::string& name, Disposition d = Disposition::unknown) {
    open_unit({.unit = 7, .name = path(name), .disposition = d, .form = Form::unformatted});
  }
  // Returns the whole file as integers, after writing one record per size. A second call in the
  // same test reuses f.unf: the first write lands at offset 1 and cuts off what the earlier call
  // left. With no sizes nothing is written, so an image of an empty file needs a fresh directory.
  std::vector<int> file_with_records(const std::vector<std::size_t>& sizes) {
    open("f.unf");
    for (std::size_t n : sizes) {
      Bytes record(n);
      for (std::size_t i = 0; i < n; ++i) record[i] = static_cast<std::uint8_t>(i % 7 + 1);
      EXPECT_EQ(try_write_record(7, record), IoStatus::ok);
    }
    // The image can be read only after the close, which flushes the written pages and reports a
    // failure to do so.
    close_unit(7);
    return bytes_of(path("f.unf"));
  }
  // The length bytes of the blocks, read from the image.
  static std::vector<int> marks(const std::vector<int>& image) {
    std::vector<int> out;
    // Starts behind the start byte. The value 130 can end the walk because a length byte is at
    // most 128 for a last block, or 129 for a full block of 128 bytes that another block follows.
    std::size_t at = 1;
    while (at < image.size() && image[at] != 130) {
      const int mark = image[at];
      const std::size_t n = mark == 129 ? 128 : static_cast<std::size_t>(mark);
      out.push_back(mark);
      out.push_back(image[at + n + 1]);
      // Steps over the data and both length bytes. A 129-byte record has its first block at 1, so
      // the next begins at 1 + 128 + 2 = 131, where the marks are 1 and 1. The step trusts the
      // lengths, so this suits only images the writer produced.
      at += n + 2;
    }
    return out;
  }
};

TEST_F(UnformattedFile, SplitsRecordsIntoBlocks) {
  // The sizes sit on both sides of the block limit: 128 bytes still fit one block, 129 need a
  // second one for a single byte, and 300 split into 128 + 128 + 44. A record of no bytes still
  // takes two length bytes.
  const struct {
    std::size_t size;
    std::vector<int> marks;
  } cases[] = {{0, {0, 0}}, {8, {8, 8}}, {128, {128, 128}}, {129, {129, 129, 1, 1}},
               {300, {129, 129, 129, 129, 44, 44}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto image = file_with_records({c.size});
    EXPECT_EQ(marks(image), c.marks);
    EXPECT_EQ(image.front(), 75);
    EXPECT_EQ(image.back(), 130);
    // Each mark is one byte on disk, and the start and end bytes add two: 300 bytes of data with
    // six marks give 308.
    EXPECT_EQ(image.size(), c.size + c.marks.size() + 2);
  }
}

TEST_F(UnformattedFile, EmptyFileIsStartAndEndByte) {
  // No record is written here, so both bytes come from the open itself, which puts them into a
  // sequential unformatted file it has just created.
  EXPECT_EQ(file_with_records({}), (std::vector<int>{75, 130}));
}

TEST_F(UnformattedFile, EmptyFileOfAnotherWriterIsLeftAsItIsAndIsNoValidFile) {
  // Only a file this open makes becomes the empty file 75, 130; an input
  // that is there and empty is not written into, opened as old or as
  // unknown, read or not, and reads as what it is: no file of records.
  for (const Disposition d : {Disposition::old_file, Disposition::unknown}) {
    for (const bool read : {false, true}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(d) << " " << read);
      // Made empty again for each round, so that a byte written by an earlier round cannot pass
      // for one written by this round.
      put_file(path("e.unf"), "");
      open("e.unf", d);
      Bytes record;
      if (read) {
        EXPECT_EQ(try_read_record(7, record), IoStatus::error);
      }
      close_unit(7);
      EXPECT_EQ(bytes_of(path("e.unf")), std::vector<int>{});
    }
  }
  // A scratch unit starts as a valid empty file too: its first read must meet the end, not the
  // error that the zero-length file above gives.
  open_unit({.unit = 8, .disposition = Disposition::scratch, .form = Form::unformatted});
  Bytes record;
  EXPECT_EQ(try_read_record(8, record), IoStatus::end_of_file);
  open("n.unf", Disposition::new_file);
  close_unit(7);
  EXPECT_EQ(bytes_of(path("n.unf")), (std::vector<int>{75, 130}));
}

TEST_F(UnformattedFile, EightByteRecordOfRealAndInteger) {
  open("f.unf");
  write_unformatted(7, {1.0f, 2});
  close_unit(7);
  // 1.0f is 0x3f800000, stored low byte first as 0, 0, 0x80, 0x3f, and the integer follows
  // directly. The length 8 stands on both sides, so the file has 1 + 1 + 8 + 1 + 1 = 12 bytes.
  EXPECT_EQ(bytes_of(path("f.unf")), (std::vector<int>{75, 8, 0, 0, 0x80, 0x3f, 2, 0, 0, 0, 8, 130}));
}

TEST_F(UnformattedFile, FieldsReadBackAndEndOfFile) {
  open("f.unf");
  std::string name = "ab";
  // The fields take 4 + 2 + 8 + 4 + 4 = 22 bytes with no gaps, which puts the 64-bit real at
  // offset 6. A reader or writer that aligned fields would misplace everything from there on.
  write_unformatted(7, {1.5f, std::int16_t{-3}, 2.25, padded(name, 4), 77});
  close_unit(7);
  open("f.unf", Disposition::old_file);
  float x = 0;
  std::int16_t k = 0;
  double d = 0;
  std::string t;
  std::int32_t n = 0;
  read_unformatted(7, {x, k, d, text(t, 4), n});
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(k, -3);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(t, "ab  ");
  EXPECT_EQ(n, 77);
  // True before any read has failed: the inquiry sees the end byte at the current position. The
  // read after it then returns the end as a status.
  EXPECT_TRUE(at_end_of_file(7));
  EXPECT_EQ(try_read_unformatted(7, {x}), IoStatus::end_of_file);
}

TEST_F(UnformattedFile, BrokenFilesAreReadErrorsOrEnd) {
  // The images are split after a hex escape because such an escape takes in every hex digit that
  // follows: "\x02ab" would be one escape, not a length and two letters. 0x4b is the start byte 75
  // and 0x82 the end byte 130; 0x90 is 144, above the largest length byte, 129.
  const struct {
    const char* what;
    std::string image;
    IoStatus first;
  } cases[] = {
      {"wrong trailing length", std::string("\x4b\x02" "ab\x03\x82", 6), IoStatus::error},
      {"missing start byte", std::string("\x02" "ab\x02\x82", 5), IoStatus::error},
      {"bad length byte", std::string("\x4b\x90" "ab", 4), IoStatus::error},
      {"missing end byte", std::string("\x4b\x02" "ab\x02", 5), IoStatus::ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(path("b.unf"), c.image);
    open("b.unf", Disposition::old_file);
    Bytes record;
    EXPECT_EQ(try_read_record(7, record), c.first);
    if (c.first == IoStatus::ok) {
      // A file that simply stops after a whole record counts as ended, so a lost end byte costs no
      // data and is no error.
      EXPECT_EQ(try_read_record(7, record), IoStatus::end_of_file);
    }
    close_unit(7);
  }
}

TEST_F(UnformattedFile, RealThatIsNoFiniteNumberEndsTheRunNamingTheFile) {
  // A NaN or an infinity in a file is no height or length of any job: read
  // on, it would end up in the tool path as "nan" or as asterisks. Huge but
  // finite values and the marker values are read as they are.
  const float nan = std::nanf("");
  const struct {
    const char* what;
    float single;
    double twice;
    bool finite;
  } cases[] = {{"marker", 99999.0f, 1.0, true},     {"huge", 1e30f, 1e300, true},
               {"NaN", nan, 1.0, false},            {"infinity", -HUGE_VALF, 1.0, false},
               {"NaN in a 64-bit real", 1.0f, std::nan(""), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool direct : {false, true}) {
      // Sequential and direct rounds lay out the same name differently, so each starts with no
      // file.
      std::filesystem::remove(path("v.unf"));
      // The two reals take 12 bytes, so the direct record of 16 is padded with four zero bytes.
      // The sequential open ignores the record length.
      const UnitRequest request{.unit = 7, .name = path("v.unf"), .form = Form::unformatted,
                                .access = direct ? Access::direct : Access::sequential, .record_length = 16};
      open_unit(request);
      if (direct) write_direct(7, 1, {c.single, c.twice});
      else write_unformatted(7, {c.single, c.twice});
      rewind_unit(7);
      testing::ConsoleCapture console;
      float single = 0;
      double twice = 0;
      try {
        const IoStatus s = direct ? try_read_direct(7, 1, {single, twice}) : try_read_unformatted(7, {single, twice});
        // Reached only if the read came back. For a NaN or an infinity that is already the
        // failure, whatever the status, because such a value must end the run even in the try_
        // form.
        EXPECT_TRUE(c.finite) << "read with status " << static_cast<int>(s);
        EXPECT_EQ(s, IoStatus::ok);
        EXPECT_EQ(single, c.single);
      } catch (const RunStop& stop) {
        EXPECT_FALSE(c.finite);
        EXPECT_EQ(stop.status, 2);
        EXPECT_EQ(console.bytes(),
                  "Run-time error: read on unit 7, file \"" + path("v.unf") + "\": value is not a finite number\n");
      }
      // After a stop the unit is still open; it must be closed before the next round removes and
      // remakes the file.
      reset_units();
    }
  }
}

TEST_F(UnformattedFile, BackspaceOverThreeBlockRecord) {
  file_with_records({10, 300, 5});
  open("f.unf", Disposition::old_file);
  Bytes record;
  ASSERT_EQ(try_read_record(7, record), IoStatus::ok);
  ASSERT_EQ(try_read_record(7, record), IoStatus::ok);
  EXPECT_EQ(record.size(), 300u);
  // One step back has to cross all three blocks of the 300-byte record (128, 128, 44). Stopping at
  // a block border would make the next read return a part of it.
  backspace_unit(7);
  ASSERT_EQ(try_read_record(7, record), IoStatus::ok);
  EXPECT_EQ(record.size(), 300u);
  // The position is behind the second record again, so two steps lead to the start of the first;
  // the 5-byte record is never reached.
  backspace_unit(7);
  backspace_unit(7);
  ASSERT_EQ(try_read_record(7, record), IoStatus::ok);
  EXPECT_EQ(record.size(), 10u);
}

TEST_F(UnformattedFile, RewriteAfterReadingTwoOfFiveCutsTheRest) {
  open("f.unf");
  for (int i = 1; i <= 5; ++i) write_unformatted(7, {i});
  rewind_unit(7);
  std::int32_t v = 0;
  read_unformatted(7, {v});
  read_unformatted(7, {v});
  // Two records of 6 bytes leave the position at 1 + 12 = 13. The new record takes 4 bytes and the
  // end byte one, so the file is cut from 32 bytes to 18 and records three to five are gone.
  write_unformatted(7, {std::int16_t{99}});
  close_unit(7);
  EXPECT_EQ(bytes_of(path("f.unf")),
            (std::vector<int>{75, 4, 1, 0, 0, 0, 4, 4, 2, 0, 0, 0, 4, 2, 99, 0, 2, 130}));
}

TEST_F(UnformattedFile, EndOfFileThenBackspaceAppends) {
  file_with_records({4});
  open("f.unf", Disposition::old_file);
  Bytes record;
  // The loop must run into the end. Backspace then only clears that condition and stays behind the
  // last record; after a successful read it would step over the 4-byte record, and the write would
  // replace it.
  while (try_read_record(7, record) == IoStatus::ok) {
  }
  backspace_unit(7);
  write_unformatted(7, {std::int16_t{5}});
  close_unit(7);
  const auto image = bytes_of(path("f.unf"));
  EXPECT_EQ(marks(image), (std::vector<int>{4, 4, 2, 2}));
}

// Files of small records of reals as the section readers meet them, some
// broken (a wrong byte, cut short, no start or end byte, a real that is no
// number), read once field by field through the item list and once as
// reals, with the same field counts: every outcome the same, down to the
// values, the message of an error and the stop.
TEST_F(UnformattedFile, RealsReadAsTheItemListReadsThem) {
  // A fixed seed makes a failing trial come up again with the same bytes.
  std::mt19937 random(15);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    std::string image(1, pick(20) == 0 ? '\x4a' : '\x4b');
    const int records = pick(4) == 0 ? 20000 : pick(12);  // many: records across pages
    for (int r = 0; r < records; ++r) {
      static constexpr std::size_t sizes[] = {0, 3, 4, 8, 8, 8, 12, 128, 132, 300};
      // One float more than the size needs, so that the list is never empty and even size 0 gives
      // a valid pointer.
      std::vector<float> values(sizes[pick(10)] / 4 + 1);
      // Multiples of 1/8 from -125 to 124.875 are exact in a float, so no rounding blurs the
      // comparison.
      for (float& v : values) v = pick(5000) == 0 ? std::nanf("") : static_cast<float>(pick(2000) - 1000) / 8.0f;
      // The length is drawn separately and reduced to the bytes at hand, so many records end
      // inside a real. With three floats and a drawn 300, the record has 300 % 13 = 1 byte.
      Bytes record(reinterpret_cast<const std::uint8_t*>(values.data()),
                   reinterpret_cast<const std::uint8_t*>(values.data()) + sizes[pick(10)] % (values.size() * 4 + 1));
      const Bytes blocks = segmented_blocks(record);
      image.append(blocks.begin(), blocks.end());
    }
    if (pick(3) != 0) image += '\x82';
    // Index 0 is left out, as a wrong start byte has its own odds above. The size check also keeps
    // pick from dividing by zero.
    if (pick(4) == 0 && image.size() > 1) image[1 + static_cast<std::size_t>(pick(static_cast<int>(image.size() - 1)))] = static_cast<char>(pick(256));
    if (pick(4) == 0) image.resize(static_cast<std::size_t>(pick(static_cast<int>(image.size()) + 1)));
    put_file(path("r.unf"), image);

    // Drawn once and given to both runs, so that they ask for the same number of fields at each
    // step.
    const unsigned seed = random();
    // Reads the file to its end or to a stop and returns one line of text per read, so a mismatch
    // shows the first step where the two ways part.
    const auto outcomes = [&](bool as_reals) {
      std::mt19937 counts(seed);
      std::vector<std::string> seen;
      open("r.unf", Disposition::old_file);
      testing::ConsoleCapture console;
      try {
        for (;;) {
          const std::size_t n = counts() % 3 + 1;
          // The preset -1 shows which fields a read touched: fields not asked for keep it, and a
          // field past the end of the record reads as zero.
          float f[3] = {-1.0f, -1.0f, -1.0f};
          const IoStatus s = as_reals ? try_read_reals(7, std::span<float>(f, n))
                             : n == 1 ? try_read_unformatted(7, {f[0]})
                             : n == 2 ? try_read_unformatted(7, {f[0], f[1]})
                                      : try_read_unformatted(7, {f[0], f[1], f[2]});
          std::ostringstream line;
          line << static_cast<int>(s) << " " << at_end_of_file(7);
          // The bits are compared, since printed floats are rounded to six digits and would hide a
          // small difference or the payload of a NaN.
          for (const float v : f) line << " " << std::bit_cast<std::uint32_t>(v);
          seen.push_back(line.str());
          // Turns the error into a stop, so that its reason reaches the captured console and is
          // compared as well.
          if (s == IoStatus::error) unit_error("read", 7);
          // Half of the time the reading goes on after the end, which checks that a repeated read
          // there also behaves alike in both ways.
          if (s == IoStatus::end_of_file && counts() % 2 == 0) break;
        }
      } catch (const RunStop& stop) {
        seen.push_back(std::to_string(stop.status) + " " + console.bytes());
      }
      // Also clears the last reason, so that the second run cannot report one left by the first.
      reset_units();
      return seen;
    };
    EXPECT_EQ(outcomes(true), outcomes(false));
  }
}

// Statements on units opened, closed and opened again on other files in a
// random order each go to the file the unit has open at that moment.
TEST_F(UnformattedFile, EachStatementGoesToTheFileItsUnitHasOpenThen) {
  // The lookup remembers the unit found last. Random closes and reopens of three units would
  // expose a remembered entry that outlived its file.
  std::mt19937 random(26);
  std::map<std::string, std::vector<std::int32_t>> written;  // by file
  std::map<int, std::string> open_on;                        // by unit
  for (int step = 0; step < 2000; ++step) {
    const int unit = 1 + static_cast<int>(random() % 3);
    const auto open = open_on.find(unit);
    if (open == open_on.end() && random() % 2 == 0) {
      // Writing to a closed unit must fail and not open a file or reach the one the unit had
      // before.
      EXPECT_EQ(try_write_unformatted(unit, {step}), IoStatus::error) << "unit " << unit << " is closed";
    } else if (open == open_on.end() || random() % 8 == 0) {
      // The step number makes the name unique, as new_file refuses a name that exists. When the
      // unit is still open, the open closes its earlier file first, without a close here.
      const std::string name = path("f" + std::to_string(step));
      open_unit({.unit = unit, .name = name, .disposition = Disposition::new_file, .form = Form::unformatted});
      open_on[unit] = name;
      // Makes an entry even if no record follows, so that such a file is checked to read back
      // empty.
      written[name];
    } else if (random() % 8 == 0) {
      close_unit(unit);
      open_on.erase(open);
    } else {
      write_unformatted(unit, {step});
      written[open->second].push_back(step);
    }
  }
  // Flushes the files still open before they are read through unit 9.
  for (const auto& [unit, name] : open_on) close_unit(unit);
  for (const auto& [name, steps] : written) {
    open_unit({.unit = 9, .name = name, .disposition = Disposition::old_file, .form = Form::unformatted});
    std::vector<std::int32_t> read;
    std::int32_t v = 0;
    while (try_read_unformatted(9, {v}) == IoStatus::ok) read.push_back(v);
    close_unit(9);
    EXPECT_EQ(read, steps) << name;
  }
}

class DirectFile : public IoTest {
 protected:
  void open() {
    open_unit({.unit = 9, .name = path("d.dat"), .form = Form::unformatted, .access = Access::direct,
               .record_length = 12});
  }
};

TEST_F(DirectFile, RecordWrittenFirstAtThreeAndShortWritePadded) {
  open();
  // Record 3 goes to offset 2 * 12 = 24 and makes the file 36 bytes long at once; records 1 and 2
  // are then a gap of zeros.
  write_direct(9, 3, {1.0f, 2.0f, 3.0f});
  write_direct(9, 1, {std::int16_t{7}});
  close_unit(9);
  const auto image = bytes_of(path("d.dat"));
  // Must hold before the slices below, which would run past a shorter image.
  ASSERT_EQ(image.size(), 36u);
  EXPECT_EQ(std::vector<int>(image.begin(), image.begin() + 12), (std::vector<int>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>(image.begin() + 12, image.begin() + 24), std::vector<int>(12, 0));
  open();
  float x = 0, y = 0, z = 0;
  read_direct(9, 3, {x, y, z});
  EXPECT_EQ(z, 3.0f);
  // Record 4 would start at 36, which is the file size, so it is the end of the file. Record 0 is
  // an error instead, and so are four integers, 16 bytes for a record of 12.
  EXPECT_EQ(try_read_direct(9, 4, {x}), IoStatus::end_of_file);
  EXPECT_EQ(try_read_direct(9, 0, {x}), IoStatus::error);
  EXPECT_EQ(try_write_direct(9, 1, {1, 2, 3, 4}), IoStatus::error);
}

TEST_F(DirectFile, GapsReadAsZeroInTheMemoryOfAFileClosedBefore) {
  // The pages of a closed file serve the next one: what they held before
  // must not show through where nothing has been written.
  open_unit({.unit = 8, .name = path("full.dat"), .form = Form::unformatted, .access = Access::direct,
             .record_length = 12});
  // 20000 records of 12 bytes fill 240000 bytes, several cache pages, with values that are nowhere
  // zero reals, so any leftover would show.
  for (int n = 1; n <= 20000; ++n) write_direct(8, n, {-1.0f, -2.0f, -3.0f});
  float x = 0, y = 0, z = 0;
  for (int n = 1; n <= 20000; ++n) read_direct(8, n, {x, y, z});
  close_unit(8);
  open();
  write_direct(9, 3, {1.0f, 2.0f, 3.0f});
  // Record 6000 starts at 71988, behind the first 65536 bytes, so the gap covers the rest of one
  // page and the start of the next.
  write_direct(9, 6000, {std::int16_t{7}});
  for (const int n : {1, 2, 4, 5999}) {
    read_direct(9, n, {x, y, z});
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>(3, 0.0f)) << n;
  }
  close_unit(9);
  const auto image = bytes_of(path("d.dat"));
  std::vector<int> expected(72000, 0);
  const int record_3[] = {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};  // 1.0, 2.0, 3.0
  std::copy(std::begin(record_3), std::end(record_3), expected.begin() + 24);
  expected[5999 * 12] = 7;
  EXPECT_EQ(image, expected);
}

TEST_F(DirectFile, ManyRecordsReadAtRandom) {
  open();
  for (int n = 1; n <= 20000; ++n) write_direct(9, n, {static_cast<float>(n), n, -n});
  // Going backwards in steps of 7 means a reader cannot rely on the next record being asked for;
  // the steps end exactly at record 1.
  for (int n = 20000; n >= 1; n -= 7) {
    float x = 0;
    std::int32_t a = 0, b = 0;
    read_direct(9, n, {x, a, b});
    ASSERT_EQ(x, static_cast<float>(n));
    ASSERT_EQ(b, -n);
  }
}

TEST_F(DirectFile, FileLargerThanTheCacheKeepsEveryRecord) {
  // About 80 MB of records that straddle the cache's pages: early pages
  // leave the cache, written or not, and come back from the file.
  constexpr int recl = 60001;
  constexpr int count = 1400;
  open_unit({.unit = 9, .name = path("big.dat"), .form = Form::unformatted, .access = Access::direct,
             .record_length = recl});
  Bytes record(recl);
  // Sets every 997th byte and the last one, and the others stay zero. The same places are
  // overwritten on each call, so one buffer serves all records; the salt tells a rewritten record
  // from its first version.
  const auto fill = [&](int n, int salt) {
    for (int i = 0; i < recl; i += 997) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n * 31 + salt + i);
    record.back() = static_cast<std::uint8_t>(n + salt);
  };
  for (int n = 1; n <= count; ++n) {
    fill(n, 0);
    ASSERT_EQ(try_write_direct_record(9, n, record), IoStatus::ok);
  }
  // Changes an early record after all 84 MB have been written, so the new bytes must win over
  // those already sent to the file.
  fill(2, 5);
  ASSERT_EQ(try_write_direct_record(9, 2, record), IoStatus::ok);
  const auto check = [&](int n, int salt) {
    Bytes back;
    ASSERT_EQ(try_read_direct_record(9, n, back), IoStatus::ok);
    fill(n, salt);
    ASSERT_EQ(back, record) << "record " << n;
  };
  for (int n = count; n >= 1; n -= 13) check(n, n == 2 ? 5 : 0);
  // Steps of 13 down from 1400 end at record 9, so the rewritten record needs a read of its own.
  check(2, 5);
  check(count, 0);
  close_unit(9);
  EXPECT_EQ(std::filesystem::file_size(path("big.dat")), static_cast<std::uintmax_t>(recl) * count);
}

// Requests in this group leave out form and access, so the defaults apply: formatted and
// sequential.
class FormattedFile : public IoTest {};

TEST_F(FormattedFile, LinesEndWithCrLfAndReadersAcceptLfAndNoEnd) {
  open_unit({.unit = 3, .name = path("t.txt")});
  // i3 gives "  5" and f6.2 gives "  1.50". The list-directed record after it begins with a blank
  // of its own.
  write_formatted(3, "(i3,f6.2)", {5, 1.5f});
  write_list(3, {"x", 2});
  close_unit(3);
  EXPECT_EQ(text_of(path("t.txt")), "  5  1.50\r\n x 2\r\n");

  put_file(path("u.txt"), "one\r\ntwo\nthree");
  open_unit({.unit = 3, .name = path("u.txt"), .disposition = Disposition::old_file});
  std::string line;
  for (const char* expected : {"one", "two", "three"}) {
    read_formatted(3, "(a)", {line});
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(try_read_formatted(3, "(a)", {line}), IoStatus::end_of_file);
}

TEST_F(FormattedFile, AppendAfterReadingToTheEnd) {
  // The way the error log is opened for appending: read to the end, step back.
  for (const char* before : {"a\r\nb\r\n", "a\r\nb"}) {
    // Both texts must end up the same: for the one without a final line end, the writer puts CR LF
    // before the new line, or "b" and "c" would share a line.
    SCOPED_TRACE(before);
    put_file(path("log"), before);
    open_unit({.unit = 4, .name = path("log")});
    std::string line;
    while (try_read_formatted(4, "(a)", {text(line, 64)}) == IoStatus::ok) {
    }
    // Having met the end, this only returns to the place behind the last line. Without the read
    // that failed, it would go back to the start of "b", and the write would cut that line off.
    backspace_unit(4);
    write_formatted(4, "(a)", {"c"});
    close_unit(4);
    EXPECT_EQ(text_of(path("log")), "a\r\nb\r\nc\r\n");
  }
}

TEST_F(FormattedFile, OpenOfAFileAnotherRunMakesMeanwhileSucceeds) {
  // Runs of one zone share its temporary directory: while one opens the
  // error log, whether it is there or not, another run may make it. Here
  // another process makes and removes the file without a pause; every open
  // of ours must find it or make it.
  const std::string file = path("shared.tmp");
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    for (;;) {
      ::unlink(file.c_str());
      const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  // Failures are counted and judged after the other process is killed; leaving the test early
  // would let its endless loop run on.
  int failed = 0;
  for (int n = 0; n < 20000; ++n) {
    if (try_open_unit({.unit = 7, .name = file}) != IoStatus::ok) ++failed;
    try_close_unit(7);
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(FormattedFile, ReadOnlyFileOpensForReadingWhateverTheStatus) {
  // Input files written outside the system may be read-only to the run.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  put_file(path("in.txt"), "hello\r\n");
  std::filesystem::permissions(path("in.txt"), std::filesystem::perms::owner_read);
  for (const Disposition d : {Disposition::old_file, Disposition::unknown}) {
    ASSERT_EQ(try_open_unit({.unit = 3, .name = path("in.txt"), .disposition = d}), IoStatus::ok);
    std::string line;
    EXPECT_EQ(try_read_line(3, line), IoStatus::ok);
    EXPECT_EQ(line, "hello");
    EXPECT_EQ(try_write_line(3, "x"), IoStatus::error);
    // close_unit ends the run if anything cannot be flushed, so the refused write must have left
    // nothing behind.
    close_unit(3);
  }
  EXPECT_EQ(try_open_unit({.unit = 3, .name = path("in.txt"), .disposition = Disposition::new_file}),
            IoStatus::error);
}

TEST_F(FormattedFile, OpenStatusesAndCloseDeleting) {
  EXPECT_EQ(try_open_unit({.unit = 3, .name = path("none"), .disposition = Disposition::old_file}), IoStatus::error);
  // A failed open leaves no entry in the table, so the unit number is not taken.
  EXPECT_FALSE(unit_is_open(3));
  open_unit({.unit = 3, .name = path("n"), .disposition = Disposition::new_file});
  EXPECT_TRUE(unit_is_open(3));
  close_unit(3);
  EXPECT_TRUE(inquire_exists(path("n")));
  EXPECT_EQ(try_open_unit({.unit = 3, .name = path("n"), .disposition = Disposition::new_file}), IoStatus::error);
  open_unit({.unit = 3, .name = path("n")});
  close_unit(3, Keep::delete_file);
  EXPECT_FALSE(inquire_exists(path("n")));
  open_unit({.unit = 5, .disposition = Disposition::scratch});
  write_formatted(5, "(a)", {"s"});
  // Unit 5 has no name to open it by again, so its record can be read back only through the same
  // open unit.
  rewind_unit(5);
  std::string s;
  read_formatted(5, "(a)", {s});
  EXPECT_EQ(s, "s");
  // Unit 6 was never opened: a statement does not open a file by itself.
  EXPECT_EQ(try_write_formatted(6, "(a)", {"x"}), IoStatus::error);
}

TEST_F(FormattedFile, ErrorWithoutBranchStopsWithStatusTwo) {
  testing::ConsoleCapture console;
  open_unit({.unit = 3, .name = path("e.txt")});
  std::int32_t n = 0;
  try {
    // The open has made an empty file, so the read meets its end. That status is no error in the
    // try_ form, but the plain form has no branch for it and stops.
    read_formatted(3, "(i5)", {n});
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 2);
  }
  EXPECT_EQ(console.bytes(), "Run-time error: read on unit 3, file \"" + path("e.txt") + "\": end of file\n");
}

// A disk that fails every read behind the first 64 KiB: the first page of
// the cache loads, the next one meets the error.
ssize_t failing_behind_first_page(int fd, void* buffer, std::size_t n, off_t offset) {
  // Follows the contract of pread, -1 with errno set, as the message of the stop is made from that
  // error number.
  if (offset >= 65536) {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, buffer, n, offset);
}

class ReadError : public IoTest {
 protected:
  void TearDown() override {
    // Done here so that a test that ends early cannot leave its hook in place for the tests after
    // it.
    set_page_read(nullptr);
    IoTest::TearDown();
  }
};

TEST_F(ReadError, FailedReadInTheMiddleEndsTheRunEvenWithBranches) {
  // Each reader reads as the programs' loops do, until the statement
  // reports anything but success, and would end there silently if a
  // failed read came back as the end of the file or as a record error.
  constexpr int count = 20000;  // about 240 KB each
  const UnitRequest formatted{.unit = 7, .name = path("f")};
  const UnitRequest unformatted{.unit = 7, .name = path("f"), .form = Form::unformatted};
  const UnitRequest direct{
      .unit = 7, .name = path("f"), .form = Form::unformatted, .access = Access::direct, .record_length = 12};
  using Read = std::function<IoStatus(int, std::int32_t&)>;
  // Each write stores its own number in record n, so the loop below can tell a wrong record from a
  // right one. All five files are longer than two pages, so the failing page comes in the middle.
  const struct {
    const char* what;
    UnitRequest request;
    std::function<void(int)> write;
    Read read;
  } cases[] = {
      {"formatted", formatted, [](int n) { write_formatted(7, "(i10)", {n}); },
       [](int, std::int32_t& v) { return try_read_formatted(7, "(i10)", {v}); }},
      {"list-directed", formatted, [](int n) { write_list(7, {n}); },
       [](int, std::int32_t& v) { return try_read_list(7, {v}); }},
      {"unformatted", unformatted, [](int n) { write_unformatted(7, {n, 1.0f, 2.0f}); },
       [](int, std::int32_t& v) { return try_read_unformatted(7, {v}); }},
      {"unformatted reals", unformatted, [](int n) { write_unformatted(7, {static_cast<float>(n), 1.0f}); },
       [](int, std::int32_t& v) {
         float f[2] = {};
         const IoStatus s = try_read_reals(7, f);
         v = static_cast<std::int32_t>(f[0]);
         return s;
       }},
      {"direct", direct, [](int n) { write_direct(7, n, {n, 1.0f, 2.0f}); },
       [](int n, std::int32_t& v) { return try_read_direct(7, n, {v}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("f"));
    open_unit(c.request);
    for (int n = 1; n <= count; ++n) c.write(n);
    close_unit(7);

    // Set after the file is complete and closed, so that only the reading meets the failure.
    set_page_read(failing_behind_first_page);
    UnitRequest old = c.request;
    old.disposition = Disposition::old_file;
    open_unit(old);
    testing::ConsoleCapture console;
    int read = 0;
    try {
      std::int32_t v = 0;
      // A record that reads back other than it was written is as wrong as
      // a short file.
      while (read < count && c.read(read + 1, v) == IoStatus::ok && v == read + 1) ++read;
      ADD_FAILURE() << "the reading ended after " << read << " records without a stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 2);
    }
    // The stop must come before the last record; together with the message it shows that the
    // failed page ended the reading and not the end of the file.
    EXPECT_LT(read, count);
    EXPECT_EQ(console.bytes(),
              "Run-time error: read on unit 7, file \"" + path("f") + "\": " + std::strerror(EIO) + "\n");
    // The normal reader comes back before the unit left open by the stop is closed.
    set_page_read(nullptr);
    reset_units();
  }
}

// A page is read up to the size of the file and no further: a file shorter
// than a page costs one read, a longer one a read a page, however it is read.
std::vector<std::pair<off_t, std::size_t>> page_reads;
ssize_t counted_read(int fd, void* buffer, std::size_t n, off_t offset) {
  page_reads.emplace_back(offset, n);
  return ::pread(fd, buffer, n, offset);
}

TEST_F(ReadError, APageIsReadUpToTheSizeOfTheFile) {
  for (const int count : {3, 20000}) {  // 36 bytes, then four pages and some
    open_unit({.unit = 7, .name = path("f"), .form = Form::unformatted});
    for (int n = 1; n <= count; ++n) write_unformatted(7, {n});
    close_unit(7);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path("f")));
    // Forgets the reads of the round before; the hook is set before the open, so a read made while
    // opening counts too.
    page_reads.clear();
    set_page_read(counted_read);
    open_unit({.unit = 7, .name = path("f"), .disposition = Disposition::old_file, .form = Form::unformatted});
    std::int32_t v = 0;
    int read = 0;
    while (try_read_unformatted(7, {v}) == IoStatus::ok && v == read + 1) ++read;
    close_unit(7);
    set_page_read(nullptr);
    EXPECT_EQ(read, count);
    // Rounds up to whole pages. Three records take 1 + 3 * 6 + 1 = 20 bytes and one read; 20000
    // take 120002 bytes and two reads, the second of 54466 bytes.
    ASSERT_EQ(static_cast<std::int64_t>(page_reads.size()), (size + 65535) / 65536) << count;
    for (const auto& [offset, n] : page_reads)
      EXPECT_EQ(static_cast<std::int64_t>(n), std::min<std::int64_t>(65536, size - offset)) << offset;
  }
}

// The ends of a run as processes: exit status and console bytes.
std::string probe() { return std::string(std::getenv("ZL_BINARY_DIR")) + "/services/file_units_probe"; }

class RunEnd : public IoTest {
 protected:
  // Returns the exit status of the probe, or -1 if a signal ended it, which matches no expected
  // status. Its standard output goes to the file "out" for the test to read.
  int run(const std::string& mode) {
    const std::string command = probe() + " " + mode + " " + dir() + " </dev/null >" + path("out");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(RunEnd, ProgramStopEndsTheLineAndReturnsOne) {
  EXPECT_EQ(run("stop"), 1);
  EXPECT_EQ(text_of(path("out")), "open line\nStop - Program terminated.\n");
  // The probe's single record is the character "*", code 42, between its length bytes. The end
  // byte shows that the unit was closed.
  EXPECT_EQ(bytes_of(path("r.unf")), (std::vector<int>{75, 1, 42, 1, 130}));
}

TEST_F(RunEnd, RunTimeErrorReturnsTwo) {
  EXPECT_EQ(run("io_error"), 2);
  // The second "open:" belongs to the reason, which the open puts before the system's text.
  EXPECT_EQ(text_of(path("out")), "Run-time error: open on unit 8, file \"" + path("missing") +
                                      "\": open: No such file or directory\n");
}

TEST_F(RunEnd, LibraryFatalReturns255AndStillClosesTheFiles) {
  EXPECT_EQ(run("fatal"), 255);
  // The process leaves through the exit handlers, not through the probe's catch block, and these
  // must still complete r.unf.
  EXPECT_EQ(text_of(path("out")), "Trying to free previously freed memory\n");
  EXPECT_EQ(bytes_of(path("r.unf")), (std::vector<int>{75, 1, 42, 1, 130}));
}

TEST_F(RunEnd, ExitWithoutCloseStillWritesTheEndByte) {
  // "exit" matches none of the probe's modes, so it falls through to std::exit. That call does not
  // return to main or unwind it, which leaves the closing to the handler the first open
  // registered.
  EXPECT_EQ(run("exit"), 0);
  EXPECT_EQ(bytes_of(path("r.unf")), (std::vector<int>{75, 1, 42, 1, 130}));
  EXPECT_EQ(text_of(path("out")), "done\n");
}

TEST_F(RunEnd, NormalEndWithoutFilesEndsTheOpenConsoleLine) {
  // This mode opens no unit, so the exit handler of the units is never registered, and the line
  // end has to come without it.
  EXPECT_EQ(run("console"), 0);
  EXPECT_EQ(text_of(path("out")), "only the console\n");
}

}  // namespace
}  // namespace services
