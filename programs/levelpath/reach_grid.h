// Points at heights, bucketed by height and by square cells of the plan as
// wide as a reach, so that the points that may lie within the reach of a
// position (plan distance below it, at the same height) are found among
// the nine cells round the position instead of among all points.
#pragma once

#include <cstdint>
#include <vector>

namespace levelpath {

class ReachGrid {
 public:
  // A reach that is no number or infinite puts every point of a height in
  // one cell; one that is not above 0 has no point within it.
  explicit ReachGrid(float reach);

  // Point id at (x, y) at height z. A point with a coordinate that is no
  // finite number, or a height that is no number, is within no reach and
  // is not kept.
  void add(float z, float x, float y, int id);
  // To be called once all points are added, before the first visit.
  void index();

  // Calls f(id) for every point at height z (equal as float values) that
  // may lie within the reach of (x, y): every one that does, some that do
  // not, in no particular order.
  template <typename F>
  void visit_near(float z, float x, float y, F f) const {
    const Cell at = cell_of(z, x, y);
    if (!at.kept) return;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      const auto from = first_at(at.height, at.cx + dx, at.cy - 1);
      for (auto e = from; e != entries_.end() && e->height == at.height && e->cx == at.cx + dx && e->cy <= at.cy + 1;
           ++e)
        f(e->id);
    }
  }

 private:
  struct Entry {
    std::uint32_t height;
    std::int64_t cx;
    std::int64_t cy;
    int id;
  };
  struct Cell {
    bool kept = false;
    std::uint32_t height = 0;
    std::int64_t cx = 0;
    std::int64_t cy = 0;
  };
  Cell cell_of(float z, float x, float y) const;
  std::int64_t index_of(float v) const;
  std::vector<Entry>::const_iterator first_at(std::uint32_t height, std::int64_t cx, std::int64_t cy) const;

  bool none_ = false;  // a reach not above 0
  bool one_cell_ = false;
  double cell_ = 1.0;
  std::vector<Entry> entries_;
};

}  // namespace levelpath
