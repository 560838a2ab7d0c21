#include "programs/levelpath/reach_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

namespace levelpath {
namespace {

// Cells a little wider than the reach: a point whose cell is two away
// lies farther than the reach also after the rounding of its distance.
constexpr double cell_widening = 1.0 + 1.0 / 1024.0;
// Cell numbers are held within this; the clamp never brings two cells
// nearer than they are, so far cells merge but no near point is lost.
constexpr double farthest_cell = 1099511627776.0;  // 2^40

auto key(std::uint32_t height, std::int64_t cx, std::int64_t cy) { return std::tuple(height, cx, cy); }

}  // namespace

ReachGrid::ReachGrid(float reach) {
  if (std::isnan(reach) || std::isinf(reach))
    one_cell_ = true;
  else if (!(reach > 0.0f))
    none_ = true;
  else
    cell_ = static_cast<double>(reach) * cell_widening;
}

std::int64_t ReachGrid::index_of(float v) const {
  if (one_cell_) return 0;
  return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(v) / cell_), -farthest_cell, farthest_cell));
}

ReachGrid::Cell ReachGrid::cell_of(float z, float x, float y) const {
  if (none_ || std::isnan(z) || !std::isfinite(x) || !std::isfinite(y)) return {};
  // 0 and -0 are one height.
  const std::uint32_t height = std::bit_cast<std::uint32_t>(z == 0.0f ? 0.0f : z);
  return {true, height, index_of(x), index_of(y)};
}

void ReachGrid::add(float z, float x, float y, int id) {
  const Cell c = cell_of(z, x, y);
  if (c.kept) entries_.push_back({c.height, c.cx, c.cy, id});
}

void ReachGrid::index() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return std::tuple(a.height, a.cx, a.cy, a.id) < std::tuple(b.height, b.cx, b.cy, b.id);
  });
}

std::vector<ReachGrid::Entry>::const_iterator ReachGrid::first_at(std::uint32_t height, std::int64_t cx,
                                                                  std::int64_t cy) const {
  return std::lower_bound(entries_.begin(), entries_.end(), key(height, cx, cy),
                          [](const Entry& e, const auto& k) { return key(e.height, e.cx, e.cy) < k; });
}

}  // namespace levelpath
