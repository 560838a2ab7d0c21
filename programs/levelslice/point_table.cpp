/*
 * Holds the slower paths behind the inline putpt and getpt of a numbered point store. Points up to
 * the memory limit go into a vector that grows on demand, with gaps filled by markers; later ones
 * become records of the overflow unit. A read that finds nothing gives the marker point, while a
 * write that has no place throws.
 */
#include "programs/levelslice/point_table.h"

#include <algorithm>
#include <stdexcept>

#include "services/file_units.h"

namespace levelslice {
namespace {
constexpr TablePoint unreadable{99999.0f, 99999.0f, 99999.0f};
}  // namespace

PointTable::PointTable(int overflow_unit, std::int32_t memory_points)
    : overflow_unit_(overflow_unit), memory_points_(memory_points < 0 ? 0 : memory_points) {}

void PointTable::put_beyond(std::int32_t k, float x, float y, float z) {
  if (k < 1) throw std::out_of_range("point number below 1");
  if (k <= memory_points_) {
    const auto i = static_cast<std::size_t>(k) - 1;
    if (i >= memory_.size()) memory_.resize(i + 1, unreadable);
    memory_[i] = {x, y, z};
    return;
  }
  if (overflow_unit_ < 0) throw std::logic_error("point table without overflow file is full");
  services::write_direct(overflow_unit_, k - memory_points_, {x, y, z});
}

void PointTable::reserve(std::int32_t points) {
  if (points > 0) memory_.reserve(static_cast<std::size_t>(std::min(points, memory_points_)));
}

bool PointTable::take_points(services::LargeVector<TablePoint>& points) {
  if (!memory_.empty() || points.size() > static_cast<std::size_t>(memory_points_)) return false;
  // The table was empty, so the swap leaves the caller with an empty vector.
  memory_.swap(points);
  return true;
}

TablePoint PointTable::point_beyond_memory(std::int32_t k) const {
  if (k < 1) return unreadable;
  if (k <= memory_points_) return unreadable;  // in memory but never stored
  if (overflow_unit_ < 0) return unreadable;
  TablePoint p{};
  if (services::try_read_direct(overflow_unit_, k - memory_points_, {p.x, p.y, p.z}) != services::IoStatus::ok)
    return unreadable;
  return p;
}

}  // namespace levelslice
