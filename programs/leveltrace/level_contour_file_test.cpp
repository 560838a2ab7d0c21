/*
 * Checks the level contour file in both directions, byte for byte for the piece ends and through
 * the reader for whole pieces. The fixture holds a scratch directory, and both file tests work on
 * unit 3, which create opens for writing and reopen turns back to the first record.
 */
#include "programs/leveltrace/level_contour_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "services/file_units.h"
#include "tests/support/record_bytes.h"
#include "services/test_scratch_dir.h"

namespace leveltrace {
namespace {

using ::test_support::block;
using ::test_support::bytes_of;

class LevelContourFile : public testing::Test {
 protected:
  // The read-back test leaves unit 3 open, so the units are reset here.
  void TearDown() override { services::reset_units(); }
  std::string path() const { return dir / "c0"; }
  void create() { services::open_unit({3, path(), services::Disposition::new_file, services::Form::unformatted}); }
  void reopen() {
    services::close_unit(3);
    services::open_unit({3, path(), services::Disposition::old_file, services::Form::unformatted});
  }
  services::testing_support::ScratchDir dir;
};

TEST_F(LevelContourFile, PieceEndsCarryTheIntegerOrTheRealMarker) {
  create();
  LevelContourWriter sink(3);
  sink.piece_end(-1, PieceEnd::perpendicular_searched);
  sink.piece_end(1, PieceEnd::no_perpendicular);
  services::close_unit(3);
  std::ifstream in(path(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string xy = bytes_of(99999.0f) + bytes_of(99999.0f);
  // Both records are equally long, since the integer 9999 and the real 99999.0 take 32 bits each;
  // the last field alone tells the two values of PieceEnd apart.
  EXPECT_EQ(bytes, "K" + block(xy + bytes_of(-1.0f) + bytes_of(9999)) +
                       block(xy + bytes_of(1.0f) + bytes_of(99999.0f)) + "\x82");
}

// Level marks before a piece are passed over; a file that ends inside a
// piece gives that piece with the truncation of its last z as direction.
TEST_F(LevelContourFile, PiecesReadBackWithTheirHighestPointAndDirection) {
  create();
  write_contour_file_header(3, 2.0f);
  write_level_mark(3);
  LevelContourWriter sink(3);
  for (const ContourPoint& p : {ContourPoint{1, 2, 5.25f, 1}, ContourPoint{3, 4, 5.5f, 0}, ContourPoint{5, 6, 5.5f, 1}})
    sink.point(p);
  sink.piece_end(1, PieceEnd::no_perpendicular);
  write_level_mark(3);
  // No piece end follows, so the second read ends with the file and -2.75 is still the last z,
  // which gives -2.
  sink.point({7, 8, -2.75f, 0});
  reopen();

  float header = 0.0f;
  ASSERT_EQ(read_contour_file_header(3, header), services::IoStatus::ok);
  EXPECT_EQ(header, 2.0f);
  ReadPiece piece;
  bool done = false;
  read_contour_piece(3, piece, done);
  EXPECT_FALSE(done);
  ASSERT_EQ(piece.points.size(), 3u);
  EXPECT_EQ(piece.direction, 1);
  EXPECT_EQ(piece.highest.x, 3.0f);  // the first of the two greatest z
  read_contour_piece(3, piece, done);
  EXPECT_TRUE(done);
  ASSERT_EQ(piece.points.size(), 1u);
  EXPECT_EQ(piece.direction, -2);
  // With nothing left to read, the piece of the call before must not survive in points or
  // direction.
  read_contour_piece(3, piece, done);
  EXPECT_TRUE(piece.points.empty());
  EXPECT_EQ(piece.direction, 0);
}

TEST_F(LevelContourFile, NamesCountTheLevelFromZero) {
  EXPECT_EQ(level_contour_name(0), "$TMP/c0");
  EXPECT_EQ(level_contour_name(12), "$TMP/c12");
}

}  // namespace
}  // namespace leveltrace
