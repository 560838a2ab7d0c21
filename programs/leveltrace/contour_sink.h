// What the tracer of a level hands on: contour pieces, point by point, each
// closed by its piece end, and the warnings it raises on the way. The
// driver puts them into the level contour file and on the console; the
// collecting sink keeps them in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leveltrace {

struct ContourPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int16_t attribute = 0;
};

// How a piece ended: its last step had a perpendicular list that was
// searched in vain (stored as the integer 9999), or none applied (stored as
// the real 99999.0).
enum class PieceEnd { perpendicular_searched, no_perpendicular };

// In the level contour file, point(p) is one point record (x, y, z as
// 32-bit reals, the attribute as a 16-bit integer) and piece_end(direction,
// end) one piece end record (99999.0, 99999.0, direction as a 32-bit real,
// then the 32-bit integer 9999 for perpendicular_searched or the 32-bit real
// 99999.0 for no_perpendicular). warning(text) is one list-directed console
// line holding the text.

// The console warning of a step with more than two crossings between its ends.
inline constexpr std::string_view too_many_solutions_text = "nbsol > 2 ????";

class ContourSink {
 public:
  virtual ~ContourSink() = default;
  virtual void point(const ContourPoint& p) = 0;
  // Closes the piece of the points given since the last piece end;
  // direction is +1 or -1.
  virtual void piece_end(int direction, PieceEnd end) = 0;
  virtual void warning(std::string_view text) = 0;
};

struct ContourPiece {
  std::vector<ContourPoint> points;
  int direction = 0;
  PieceEnd end = PieceEnd::no_perpendicular;
};

// Keeps the pieces of one level in the order they were traced.
class LevelContours : public ContourSink {
 public:
  void point(const ContourPoint& p) override;
  void piece_end(int direction, PieceEnd end) override;
  void warning(std::string_view text) override;

  const std::vector<ContourPiece>& pieces() const { return pieces_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Points given after the last piece end (none once a trace is complete).
  const std::vector<ContourPoint>& open_points() const { return open_.points; }
  void clear();

 private:
  std::vector<ContourPiece> pieces_;
  ContourPiece open_;
  std::vector<std::string> warnings_;
};

}  // namespace leveltrace
