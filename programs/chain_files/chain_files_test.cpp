/*
 * Fixes the byte layout of the files that the chain programs hand to each other, and checks that
 * what is written reads back equal. Expected bytes are put together from single fields, apart from
 * the writers under test. Unformatted files are compared as raw bytes, formatted ones as text with
 * its line ends. Units are reset after a test because some tests open them by number.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <fstream>
#include <iterator>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/crossing_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/start_point.h"
#include "programs/chain_files/step_file.h"
#include "services/file_units.h"
#include "services/test_scratch_dir.h"
#include "tests/support/record_bytes.h"

namespace chain_files {
namespace {

using services::testing_support::ScratchDir;

// Binary mode keeps carriage returns and bytes such as 0x82 as they are. A file that cannot be
// opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ::test_support::block;
using ::test_support::bytes_of;

std::string le_float(float v) { return bytes_of(v); }
std::string le_int32(std::int32_t v) { return bytes_of(v); }
std::string le_int16(std::int16_t v) { return bytes_of(v); }

class ChainFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { services::reset_units(); }
  ScratchDir dir;
};

TEST_F(ChainFilesTest, CrossingFileBytesAreHeaderCrossingsAndLevelEnds) {
  // One level with a crossing and one without, so that the attribute 1 has to be carried into the
  // second level end.
  const std::vector<std::vector<CrossingRecord>> levels = {{{1.0f, 2.5f, 3.0f, 2, 1}}, {}};
  ASSERT_TRUE(write_crossing_file(dir / "dz.y", SectionDirection::constant_y, levels));
  // Three reals, a 32-bit and a 16-bit integer make 18 bytes; no padding of the struct may get
  // into the record.
  const std::string crossing = le_float(1.0f) + le_float(2.5f) + le_float(3.0f) + le_int32(2) + le_int16(1);
  const std::string level_end = le_float(99999.0f) + le_float(99999.0f) + le_float(99999.0f) + le_int32(999);
  // The level end carries the attribute of the last crossing so far, also
  // at a level without crossings.
  const std::string expected = "K" + block(le_float(2.0f) + le_int32(1)) + block(crossing) +
                               block(level_end + le_int16(1)) + block(level_end + le_int16(1)) + "\x82";
  EXPECT_EQ(contents(dir / "dz.y"), expected);
}

TEST_F(ChainFilesTest, CrossingRecordsAreTheRecordsOfTheirFieldsWrittenOneByOne) {
  std::mt19937 random(18);
  // The mask clears the top exponent bit, so the exponent field cannot be all ones: neither NaN
  // nor infinity occurs, and magnitudes stay below 2. The sign bit is kept, and the fixed seed
  // repeats the same records in a run.
  const auto any = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xbfffffffu); };
  services::open_unit({1, dir / "a", services::Disposition::new_file, services::Form::unformatted});
  services::open_unit({2, dir / "b", services::Disposition::new_file, services::Form::unformatted});
  for (int i = 0; i < 500; ++i) {
    const CrossingRecord r{any(), any(), any(), static_cast<std::int32_t>(random()),
                           static_cast<std::int16_t>(random())};
    // The same values go out by both routes, the hand-built record on unit 1 and the item list on
    // unit 2, so the files must match byte for byte.
    write_crossing(1, r);
    services::write_unformatted(2, {r.x, r.y, r.z, r.kind, r.attribute});
  }
  services::close_unit(1);
  services::close_unit(2);
  EXPECT_EQ(contents(dir / "a"), contents(dir / "b"));
}

TEST_F(ChainFilesTest, CrossingFileReadsBackLevelByLevel) {
  const std::vector<std::vector<CrossingRecord>> levels = {
      {{0.0f, 1.0f, 5.0f, 1, 0}, {0.0f, 2.0f, 5.0f, 2, 1}}, {}, {{3.0f, -1.0f, 4.0f, 1, 1}}};
  ASSERT_TRUE(write_crossing_file(dir / "dz.x", SectionDirection::constant_x, levels));
  const auto back = read_crossing_file(dir / "dz.x");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->header, (CrossingHeader{2.0f, 0}));
  // The empty middle level has to come back as an empty entry; dropping it would move the third
  // level to the index of the second.
  EXPECT_EQ(back->levels, levels);
  EXPECT_FALSE(back->last_level_open);
  EXPECT_FALSE(read_crossing_file(dir / "missing").has_value());
}

TEST_F(ChainFilesTest, FormattedFilesAreListDirectedLines) {
  ASSERT_TRUE(write_level_file(dir / "level.tov", {{1, 12.5f}, {2, 10.0f}}));
  EXPECT_EQ(contents(dir / "level.tov"), " 1 12.5\r\n 2 10.0\r\n");
  ASSERT_TRUE(write_step_file(dir / "opt01", 2.0f));
  EXPECT_EQ(contents(dir / "opt01").substr(0, 5), " 2.0 ");
  // Only the start and the last six characters are fixed here, a blank before each of the two
  // zeros and the line end; the values between are not checked.
  EXPECT_EQ(contents(dir / "opt01").substr(contents(dir / "opt01").size() - 6), " 0 0\r\n");
  ASSERT_TRUE(write_contour_table(dir / "tslcon.tab", {{2, 5, 1, -1}}));
  EXPECT_EQ(contents(dir / "tslcon.tab"), " 2 5 1 -1\r\n");
  ASSERT_TRUE(write_start_point_file(dir / "point.ini", StartPoint{}));
  EXPECT_EQ(contents(dir / "point.ini"), " 0.0 0.0 -99999.0\r\n");
}

TEST_F(ChainFilesTest, FormattedFilesReadBack) {
  const std::vector<Level> levels = {{1, 12.5f}, {2, -0.125f}};
  ASSERT_TRUE(write_level_file(dir / "level.tov", levels));
  EXPECT_EQ(read_level_file(dir / "level.tov"), levels);
  ASSERT_TRUE(write_step_file(dir / "opt01", 0.7f));
  // 0.7 has no exact binary form, so equality needs enough decimals in the text to give the same
  // float again.
  EXPECT_EQ(read_step_file(dir / "opt01"), 0.7f);
  // The second piece starts at 10, one after the last record 9 of the first, as the table
  // requires.
  const std::vector<ContourEntry> entries = {{2, 9, 1, 1}, {10, 10, 3, -1}};
  ASSERT_TRUE(write_contour_table(dir / "tslcon.tab", entries));
  EXPECT_EQ(read_contour_table(dir / "tslcon.tab"), entries);
  ASSERT_TRUE(write_start_point_file(dir / "point.ini", {1.5f, -2.0f, 30.25f}));
  EXPECT_EQ(read_start_point_file(dir / "point.ini"), (StartPoint{1.5f, -2.0f, 30.25f}));
  EXPECT_FALSE(read_level_file(dir / "missing").has_value());
  EXPECT_FALSE(read_step_file(dir / "missing").has_value());
}

TEST_F(ChainFilesTest, ContourPointRecordsAreSixteenBytesWithZeroRest) {
  const std::string path = dir / "tslcon.res";
  services::open_unit(contour_points_request(3, path, services::Disposition::new_file));
  write_contour_header(3, 2.0f);
  write_contour_point(3, 2, {1.0f, 2.0f, 3.0f, 1});
  // Closed before the comparison, because contents reads the file through a stream of its own.
  services::close_unit(3);
  const std::string zeros2(2, '\0');
  // Record 1 is 4 bytes of header and 12 of zero, record 2 is 14 bytes of point and 2 of zero.
  // Nothing stands between them, so record n starts at byte 16 * (n - 1).
  EXPECT_EQ(contents(path), le_float(2.0f) + std::string(12, '\0') + le_float(1.0f) + le_float(2.0f) +
                                le_float(3.0f) + le_int16(1) + zeros2);
  const auto back = read_contour_points(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->header, 2.0f);
  EXPECT_EQ(back->points, (std::vector<StoredPoint>{{1.0f, 2.0f, 3.0f, 1}}));
}

}  // namespace
}  // namespace chain_files
