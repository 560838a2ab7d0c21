/*
 * Checks that a level contour file written record by record has the expected bytes and reads back
 * as the right pieces, and that the same calls held in memory give the same bytes and pieces. The
 * tests that touch a file share unit 3 and one path in a scratch directory: they create the file,
 * write through the sink, close the unit, then look at the raw bytes or open it again to read. The
 * header has to be read before the first piece, since the piece reader takes every record as a
 * point or a marker.
 */
#include "programs/leveltrace/level_contour_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "services/file_units.h"
#include "tests/support/record_bytes.h"
#include "services/test_scratch_dir.h"

namespace leveltrace {
namespace {

using ::test_support::block;
using ::test_support::bytes_of;

class LevelContourFile : public testing::Test {
 protected:
  void TearDown() override { services::reset_units(); }
  std::string path() const { return dir / "c0"; }
  // Removes what an earlier round left at the path, because the unit is opened as a new file.
  void create() {
    std::filesystem::remove(path());
    services::open_unit({3, path(), services::Disposition::new_file, services::Form::unformatted});
  }
  // Callers close unit 3 first, so that the whole file is on disk when it is read here.
  std::string bytes() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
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
  // The two records differ in the direction and in the last four bytes, the integer 9999 against
  // the real 99999.0; the literal types passed to bytes_of matter.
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
  // No piece end follows, so the second read passes the level mark, takes this point and meets the
  // end of the file; the direction is then -2.75 cut to -2.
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
  // A read past the end still clears the piece, so nothing of the previous one remains.
  read_contour_piece(3, piece, done);
  EXPECT_TRUE(piece.points.empty());
  EXPECT_EQ(piece.direction, 0);
}

// One call of the tracer's sink or a level mark, in the order a level
// gives them.
struct SinkCall {
  enum class Kind { level_mark, point, piece_end } kind;
  ContourPoint point;
  int direction = 0;
  PieceEnd end = PieceEnd::no_perpendicular;
};

// Pieces of a few points, ends of both kinds, now and then a marker after
// another, a point as far out as the marker, points after the last end
// and a level mark or none to close.
std::vector<SinkCall> random_level(std::mt19937& random) {
  std::uniform_int_distribution<int> pieces(0, 6), points(0, 5), one_in(0, 9);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
  const auto any_point = [&] {
    ContourPoint p{coordinate(random), coordinate(random), coordinate(random), static_cast<std::int16_t>(one_in(random) % 2)};
    // Above the reader's bound of 99998, so this point reads back as a marker: after other points
    // it ends the piece, and its z, say -12.7, gives direction -12.
    if (one_in(random) == 0) p.x = 99998.5f;
    return p;
  };
  std::vector<SinkCall> calls{{SinkCall::Kind::level_mark, {}}};
  for (int n = pieces(random); n > 0; --n) {
    // With no points drawn, the piece end follows another marker and is passed over by the reader.
    for (int m = points(random); m > 0; --m) calls.push_back({SinkCall::Kind::point, any_point()});
    const PieceEnd end = one_in(random) < 5 ? PieceEnd::perpendicular_searched : PieceEnd::no_perpendicular;
    calls.push_back({SinkCall::Kind::piece_end, {}, one_in(random) < 5 ? 1 : -1, end});
  }
  if (one_in(random) < 3)
    for (int m = points(random); m > 0; --m) calls.push_back({SinkCall::Kind::point, any_point()});
  // After trailing points this mark ends their piece, and its z makes the direction 99999; without
  // it the last point's z gives the direction.
  if (one_in(random) < 7) calls.push_back({SinkCall::Kind::level_mark, {}});
  return calls;
}

void expect_same_piece(const ReadPiece& from_file, const ReadPiece& held) {
  ASSERT_EQ(held.points.size(), from_file.points.size());
  for (std::size_t i = 0; i < held.points.size(); ++i) {
    // Compares x, y and z bit for bit, which relies on the three floats lying next to each other
    // in ContourPoint.
    EXPECT_EQ(std::memcmp(&held.points[i].x, &from_file.points[i].x, 3 * sizeof(float)), 0) << i;
    EXPECT_EQ(held.points[i].attribute, from_file.points[i].attribute) << i;
  }
  EXPECT_EQ(std::memcmp(&held.highest.x, &from_file.highest.x, 3 * sizeof(float)), 0);
  EXPECT_EQ(held.highest.attribute, from_file.highest.attribute);
  EXPECT_EQ(held.direction, from_file.direction);
}

// Held records give the bytes that the level contour file gets written
// directly, and read back the pieces that the file reads back.
TEST_F(LevelContourFile, HeldRecordsAreWrittenAndReadBackAsTheFile) {
  // The fixed seed repeats the same levels on each run, so a failing round can be found again by
  // its number.
  std::mt19937 random(15);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const std::vector<SinkCall> calls = random_level(random);
    create();
    write_contour_file_header(3, 2.5f);
    LevelContourWriter file(3);
    LevelRecords held(2.5f);
    for (const SinkCall& c : calls) {
      switch (c.kind) {
        case SinkCall::Kind::level_mark:
          write_level_mark(3);
          held.level_mark();
          break;
        case SinkCall::Kind::point:
          file.point(c.point);
          held.point(c.point);
          break;
        case SinkCall::Kind::piece_end:
          file.piece_end(c.direction, c.end);
          held.piece_end(c.direction, c.end);
          break;
      }
    }
    services::close_unit(3);
    const std::string direct = bytes();
    // Replaces the file just written; its content lives on in direct.
    create();
    held.write(3);
    services::close_unit(3);
    ASSERT_EQ(bytes(), direct);

    services::open_unit({3, path(), services::Disposition::old_file, services::Form::unformatted});
    float header = 0.0f;
    ASSERT_EQ(read_contour_file_header(3, header), services::IoStatus::ok);
    EXPECT_EQ(held.header_value(), header);
    // Counts held records without the header, so both readers start at the first level mark.
    std::size_t at = 0;
    bool file_done = false;
    bool held_done = false;
    ReadPiece from_file;
    ReadPiece from_held;
    // The last pass, in which both run out of records, is compared too, whether its piece has
    // points or is empty.
    do {
      read_contour_piece(3, from_file, file_done);
      held.read_piece(at, from_held, held_done);
      expect_same_piece(from_file, from_held);
      ASSERT_EQ(held_done, file_done);
    } while (!file_done);
    services::close_unit(3);
  }
}

TEST_F(LevelContourFile, NamesCountTheLevelFromZero) {
  EXPECT_EQ(level_contour_name(0), "$TMP/c0");
  EXPECT_EQ(level_contour_name(12), "$TMP/c12");
}

}  // namespace
}  // namespace leveltrace
