/*
 * Collects traced points into an open piece that piece_end closes and appends to the finished
 * ones.
 */
#include "programs/leveltrace/contour_sink.h"

#include <utility>

namespace leveltrace {

void LevelContours::point(const ContourPoint& p) { open_.points.push_back(p); }

void LevelContours::piece_end(int direction, PieceEnd end) {
  open_.direction = direction;
  open_.end = end;
  pieces_.push_back(std::move(open_));
  // A moved-from vector has no guaranteed content, so the next piece starts from a fresh object.
  open_ = ContourPiece{};
}

void LevelContours::warning(std::string_view text) { warnings_.emplace_back(text); }

void LevelContours::clear() {
  pieces_.clear();
  open_ = ContourPiece{};
  warnings_.clear();
}

}  // namespace leveltrace
