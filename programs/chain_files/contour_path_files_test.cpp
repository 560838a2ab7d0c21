/*
 * Checks the chain's path, level path, window and level chain files against bytes built by hand,
 * then reads them back through the library. Expected files come from unformatted(), which frames
 * each record with block(), so a change in field order, width or framing shows up even when writer
 * and reader still agree with each other. Damaged files are made the same way and put in place
 * with put_file() to check what the readers refuse and what they keep. The fixture gives the file
 * tests a scratch directory and resets the shared unit table after each one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "programs/chain_files/level_chain_file.h"
#include "programs/chain_files/level_path_record.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/window_file.h"
#include "services/file_units.h"
#include "services/test_scratch_dir.h"
#include "tests/support/record_bytes.h"

namespace chain_files {
namespace {

using ::test_support::block;
using ::test_support::bytes_of;

// Binary mode, so that the comparison sees the bytes exactly as they stand on disk.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The bytes of an unformatted file of these records, with or without its end byte.
std::string unformatted(const std::vector<std::string>& records, bool closed = true) {
  // No records with closed left true gives just the start byte and the end byte, which stands for
  // a properly closed empty file.
  std::string s = "K";
  for (const std::string& r : records) s += block(r);
  return closed ? s + "\x82" : s;
}

// The fields are joined without padding: four of 4 bytes and one of 2 make 18, which a raw copy of
// a padded struct would not give.
std::string path_bytes(float x, float y, float z, std::int32_t kind, std::int16_t attribute) {
  return bytes_of(x) + bytes_of(y) + bytes_of(z) + bytes_of(kind) + bytes_of(attribute);
}

// One constant serves for both piece headers and the end record, because the two have the same
// bytes.
const std::string header_bytes = path_bytes(99999.0f, 99999.0f, 99999.0f, 999, 1);

class ContourPathFiles : public ::testing::Test {
 protected:
  // Units outlive a test because they belong to services, not to the fixture.
  // PathRecordsOnACallersUnit leaves unit 9 open, for one, and the reset keeps it from reaching
  // the next test. TearDown runs before dir is destroyed.
  void TearDown() override { services::reset_units(); }
  services::testing_support::ScratchDir dir;
};

// Pieces of three and one points give seven records: header, three points, header, one point, end
// record. The end record looks like another header, so only the lack of anything after it tells
// the reader that the run ended and that no empty third piece follows.
TEST_F(ContourPathFiles, PathRecordFileIsHeadersPointsAndOneEndRecord) {
  const std::vector<std::vector<PathRecord>> pieces = {
      {path_point(1.0f, 2.0f, 5.5f, 1), path_point(1.5f, -2.0f, 5.5f, 0), path_point(3.0f, 0.25f, 5.5f, 1)},
      {path_point(-4.0f, 8.0f, 2.0f, 1)}};
  const std::string file = dir / "tslcon.sup";
  ASSERT_TRUE(write_contour_path(file, pieces));
  EXPECT_EQ(contents(file), unformatted({header_bytes, path_bytes(1.0f, 2.0f, 5.5f, -1003, 1),
                                         path_bytes(1.5f, -2.0f, 5.5f, -1003, 0),
                                         path_bytes(3.0f, 0.25f, 5.5f, -1003, 1), header_bytes,
                                         path_bytes(-4.0f, 8.0f, 2.0f, -1003, 1), header_bytes}));
  EXPECT_EQ(header_bytes.size(), 18u);

  const auto back = read_contour_path(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pieces, pieces);
  EXPECT_TRUE(back->ended);
}

// The start window is inside out, with its lows at 10000000 and its highs at -10000000, so that
// the first point included replaces all four limits. The lone record in the path file must read as
// an end, not as one empty piece.
TEST_F(ContourPathFiles, RunWithoutContoursLeavesTheEndRecordAndTheStartWindow) {
  const std::string path_file = dir / "tslcon.sup";
  const std::string window_file = dir / "tslcon.dim";
  ASSERT_TRUE(write_contour_path(path_file, {}));
  ASSERT_TRUE(write_window_file(window_file, ContourWindow{}));
  EXPECT_EQ(contents(path_file), unformatted({header_bytes}));
  EXPECT_EQ(contents(window_file), unformatted({bytes_of(10000000.0f) + bytes_of(10000000.0f) +
                                                bytes_of(-10000000.0f) + bytes_of(-10000000.0f) +
                                                bytes_of(std::int32_t{0})}));
  const auto back = read_contour_path(path_file);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->pieces.empty());
  EXPECT_TRUE(back->ended);
  EXPECT_EQ(read_window_file(window_file), ContourWindow{});
}

// Each case spoils one thing in an otherwise well-formed, closed file, so a refusal can only come
// from that fault. The short record keeps 14 of its 18 bytes, which loses the last two of the kind
// and the whole attribute.
TEST_F(ContourPathFiles, PathRecordFileOfAnotherFormIsRefused) {
  const std::string point = path_bytes(1.0f, 2.0f, 3.0f, -1003, 1);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short record", unformatted({header_bytes, point.substr(0, 14), header_bytes})},
      {"point before the first header", unformatted({point, header_bytes})},
      {"link kind", unformatted({header_bytes, path_bytes(1.0f, 2.0f, 3.0f, -1002, 1), header_bytes})},
      {"separator that carries a point", unformatted({header_bytes, path_bytes(1.0f, 2.0f, 3.0f, 999, 1)})},
  };
  const std::string file = dir / "bad.sup";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(file, c.bytes);
    EXPECT_FALSE(read_contour_path(file).has_value());
  }
  EXPECT_FALSE(read_contour_path(dir / "missing.sup").has_value());
}

// Neither an end record nor the end byte follows the point, as when a writer stops midway. The
// piece is still returned, and ended is the only sign that more may have been meant.
TEST_F(ContourPathFiles, PathRecordFileCutShortKeepsItsLastPiece) {
  const std::string file = dir / "cut.sup";
  put_file(file, unformatted({header_bytes, path_bytes(1.0f, 2.0f, 3.0f, -1003, 1)}, false));
  const auto back = read_contour_path(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->ended);
  EXPECT_EQ(back->pieces, (std::vector<std::vector<PathRecord>>{{path_point(1.0f, 2.0f, 3.0f, 1)}}));
}

// The single-record calls leave opening and positioning to the caller, hence the rewind between
// writing and reading.
TEST_F(ContourPathFiles, PathRecordsOnACallersUnit) {
  const std::string file = dir / "unit.sup";
  services::open_unit({.unit = 9, .name = file, .disposition = services::Disposition::new_file,
                       .form = services::Form::unformatted});
  write_piece_header(9);
  write_path_record(9, path_point(7.0f, 8.0f, 9.0f, 0));
  write_end_record(9);
  services::rewind_unit(9);
  PathRecord r;
  ASSERT_EQ(read_path_record(9, r), services::IoStatus::ok);
  EXPECT_FALSE(r.carries_point());
  EXPECT_EQ(r, piece_header());
  ASSERT_EQ(read_path_record(9, r), services::IoStatus::ok);
  EXPECT_TRUE(r.carries_point());
  EXPECT_EQ(r, (PathRecord{7.0f, 8.0f, 9.0f, -1003, 0}));
  // The end record still reads as ok, since it is an ordinary record; end_of_file comes only with
  // the fourth read.
  ASSERT_EQ(read_path_record(9, r), services::IoStatus::ok);
  EXPECT_EQ(read_path_record(9, r), services::IoStatus::end_of_file);
}

// The level is stored as a 32-bit integer where a path record has a 16-bit attribute, so five
// 4-byte fields make 20 bytes.
TEST_F(ContourPathFiles, LevelPathRecordsAreTwentyBytes) {
  const std::vector<LevelPathRecord> records = {{1.0f, 2.0f, 3.0f, -1003, level_number(3)},
                                                {99999.0f, 99999.0f, 99999.0f, -1001, level_number(1)}};
  // The stored number falls as the level index rises: 1 gives 999 and 3 gives 997.
  EXPECT_EQ(level_number(3), 997);
  const std::string file = dir / "tslcon.int";
  ASSERT_TRUE(write_level_path_file(file, records));
  EXPECT_EQ(contents(file),
            unformatted({bytes_of(1.0f) + bytes_of(2.0f) + bytes_of(3.0f) + bytes_of(std::int32_t{-1003}) +
                             bytes_of(std::int32_t{997}),
                         bytes_of(99999.0f) + bytes_of(99999.0f) + bytes_of(99999.0f) +
                             bytes_of(std::int32_t{-1001}) + bytes_of(std::int32_t{999})}));
  EXPECT_EQ(read_level_path_file(file), records);

  // An 18-byte path record is too short for this form.
  put_file(file, unformatted({header_bytes}));
  EXPECT_FALSE(read_level_path_file(file).has_value());
  EXPECT_FALSE(read_level_path_file(dir / "missing").has_value());
}

// The limits stand in the order low x, low y, high x, high y. From (3, -1) and (-2.5, 4) they
// become -2.5, -1, 3, 4, and (0, 0) lies inside and changes nothing. Including a point does not
// count pieces; the caller sets that field.
TEST_F(ContourPathFiles, WindowSpansEveryPointGathered) {
  ContourWindow window;
  window.include(3.0f, -1.0f);
  EXPECT_EQ(window, (ContourWindow{3.0f, -1.0f, 3.0f, -1.0f, 0}));
  window.include(-2.5f, 4.0f);
  window.include(0.0f, 0.0f);
  window.pieces = 2;
  EXPECT_EQ(window, (ContourWindow{-2.5f, -1.0f, 3.0f, 4.0f, 2}));

  const std::string file = dir / "tslcon.dim";
  ASSERT_TRUE(write_window_file(file, window));
  EXPECT_EQ(contents(file), unformatted({bytes_of(-2.5f) + bytes_of(-1.0f) + bytes_of(3.0f) + bytes_of(4.0f) +
                                         bytes_of(std::int32_t{2})}));
  EXPECT_EQ(read_window_file(file), window);

  // Four limits without the piece count make 16 bytes instead of 20, which must be refused rather
  // than read as a window of no pieces.
  put_file(file, unformatted({bytes_of(1.0f) + bytes_of(2.0f) + bytes_of(3.0f) + bytes_of(4.0f)}));
  EXPECT_FALSE(read_window_file(file).has_value());
  put_file(file, unformatted({}));
  EXPECT_FALSE(read_window_file(file).has_value());
  EXPECT_FALSE(read_window_file(dir / "missing.dim").has_value());
}

// The levels sit on both sides of the steps from one digit to two and from two to three, where the
// name's number field changes width. No file is touched, so the fixture is not needed.
TEST(LevelChainName, DigitsWithoutBlanksOrZeros) {
  const struct {
    int level;
    const char* name;
  } cases[] = {{1, "$TMP/niv1.tmp"},     {7, "$TMP/niv7.tmp"},       {9, "$TMP/niv9.tmp"},
               {10, "$TMP/niv10.tmp"},   {99, "$TMP/niv99.tmp"},     {100, "$TMP/niv100.tmp"},
               {123, "$TMP/niv123.tmp"}, {1000, "$TMP/niv1000.tmp"}, {5000, "$TMP/niv5000.tmp"}};
  for (const auto& c : cases) EXPECT_EQ(level_chain_name(c.level), c.name);
}

// The empty chain in the middle is written as two separators with nothing between. With the
// closing one before it and the opening one after it, four stand in a row, and the reader must
// pair them up to get the empty chain back.
TEST_F(ContourPathFiles, LevelChainFileHoldsEachChainBetweenTwoSeparators) {
  const std::vector<std::vector<XyzRecord>> chains = {{{1.0f, 2.0f, 4.0f}}, {}, {{0.5f, 0.5f, 4.0f}, {1.5f, 0.5f, 4.0f}}};
  const std::string file = dir / "niv3.tmp";
  ASSERT_TRUE(write_level_chain_file(file, chains));
  const std::string s = bytes_of(99999.0f) + bytes_of(99999.0f) + bytes_of(99999.0f);
  auto xyz = [](float x, float y, float z) { return bytes_of(x) + bytes_of(y) + bytes_of(z); };
  EXPECT_EQ(contents(file),
            unformatted({s, xyz(1.0f, 2.0f, 4.0f), s, s, s, s, xyz(0.5f, 0.5f, 4.0f), xyz(1.5f, 0.5f, 4.0f), s}));
  const auto back = read_level_chain_file(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->chains, chains);
  EXPECT_FALSE(back->last_chain_open);

  // A writer that died inside a chain.
  put_file(file, unformatted({s, xyz(1.0f, 2.0f, 4.0f)}, false));
  const auto cut = read_level_chain_file(file);
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(cut->last_chain_open);
  EXPECT_EQ(cut->chains, (std::vector<std::vector<XyzRecord>>{{{1.0f, 2.0f, 4.0f}}}));

  // The first file has a point before any separator; the second has a 4-byte record where 12 bytes
  // are needed.
  for (const std::string& bad : {unformatted({xyz(1.0f, 2.0f, 4.0f)}), unformatted({s, bytes_of(1.0f), s})}) {
    put_file(file, bad);
    EXPECT_FALSE(read_level_chain_file(file).has_value());
  }
  EXPECT_FALSE(read_level_chain_file(dir / "missing").has_value());
}

}  // namespace
}  // namespace chain_files
