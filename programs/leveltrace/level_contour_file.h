// The level contour file of level k, "$TMP/c<k>": the pieces traced at one
// level. The levels merged at the end of the run keep its records in
// memory; the level at which the crossing files end is written to it.
// Unformatted sequential:
//   header       header value (32-bit real), 32-bit integer 0
//   level start  99999.0 three times, 32-bit integer 9999
//   point        x, y, z (32-bit reals), attribute (16-bit integer)
//   piece end    99999.0, 99999.0, direction (32-bit real, +1 or -1), then
//                the 32-bit integer 9999 or the 32-bit real 99999.0
//   level end    as the level start
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "programs/leveltrace/contour_sink.h"
#include "services/io_items.h"

namespace leveltrace {

// "$TMP/c" followed by k without blanks: "$TMP/c0" for level 0.
std::string level_contour_name(int k);

void write_contour_file_header(int unit, float value);
services::IoStatus read_contour_file_header(int unit, float& value);
// The level start and the level end record, which are the same.
void write_level_mark(int unit);

// Writes the pieces of the tracer into the level contour file on unit;
// warnings go to the console.
class LevelContourWriter : public ContourSink {
 public:
  explicit LevelContourWriter(int unit) : unit_(unit) {}
  void point(const ContourPoint& p) override;
  void piece_end(int direction, PieceEnd end) override;
  void warning(std::string_view text) override;

 private:
  int unit_;
};

// One piece read back: its points, its highest point (the first of the
// greatest z; z -99999 and x, y -99999 when none is above that) and its
// direction (0 without points).
struct ReadPiece {
  std::vector<ContourPoint> points;
  ContourPoint highest;
  int direction = 0;
};

inline constexpr int piece_capacity = 150000;  // points of one piece

// `section1`: reads the next piece, passing over the level marks before
// it. done is set when the file ended (or a record did not read); the
// points read until then still come back as a piece. More points than a
// piece holds is error 100.
void read_contour_piece(int unit, ReadPiece& piece, bool& done);

// The records of one level contour file kept in memory: the header, the
// level marks and the pieces of the tracer in the order the file would
// hold them. A level that the merge takes is kept so instead of written
// and read back; the level file of the level at which the crossing files
// ended is written from it. Warnings go to the console as they come.
class LevelRecords : public ContourSink {
 public:
  explicit LevelRecords(float header_value) : header_value_(header_value) {}
  void level_mark();
  void point(const ContourPoint& p) override;
  void piece_end(int direction, PieceEnd end) override;
  void warning(std::string_view text) override;

  float header_value() const { return header_value_; }
  // Writes the header and the records after it on unit.
  void write(int unit) const;
  // read_contour_piece on the records from position at on, which it
  // advances: the pieces come as they would read back from the file.
  void read_piece(std::size_t& at, ReadPiece& piece, bool& done) const;

 private:
  enum class Kind { level_mark, point, piece_end };
  struct Record {
    Kind kind;
    ContourPoint point;  // of a point
    int direction = 0;   // of a piece end
    PieceEnd end = PieceEnd::no_perpendicular;
  };
  float header_value_;
  std::vector<Record> records_;
};

}  // namespace leveltrace
