/*
 * Searches the crossing lists of a level inside small windows in x and y. The three searches share
 * one scheme: bounds are built around a point, a list is scanned in the order of its sort
 * coordinate, and the scan stops past the upper bound. partner starts at an index from its caller,
 * the other two at the place lowbound gives. partner and cellcheck leave the points as they are,
 * while nextpoint clears flags that later searches respect.
 */
#include "programs/leveltrace/point_searches.h"

#include <cmath>

#include "programs/leveltrace/step_geometry.h"
#include "services/real_to_int.h"

namespace leveltrace {

namespace {

constexpr float same_section = 0.01f;
constexpr float cell_margin = 0.001f;
constexpr float window_factor = 1.3f;

struct Window {
  float x_lo, x_hi, y_lo, y_hi;

  bool holds(const Point3& p) const {
    return p.x >= x_lo && p.x <= x_hi && p.y >= y_lo && p.y <= y_hi;
  }
  float sort_lo(int k) const { return is_x_list(k) ? x_lo : y_lo; }
  float sort_hi(int k) const { return is_x_list(k) ? x_hi : y_hi; }
};

Window square_around(const Point3& c, float half) {
  return {static_cast<float>(ext{c.x} - half), static_cast<float>(ext{c.x} + half),
          static_cast<float>(ext{c.y} - half), static_cast<float>(ext{c.y} + half)};
}

// The range [lo, hi] of the grid cell that holds v, on a grid of step d
// from origin o, widened by the margin.
void cell_range(float v, float o, float d, float& lo, float& hi) {
  // Rounding down, not towards zero, keeps cells below the origin right: v = 0.4, o = 0.5, d = 1
  // gives -0.1, so m = -1 and the range is [-0.5, 0.5] plus the margin.
  const int m = services::real_to_int(std::floor((ext{v} - o) / d));
  lo = static_cast<float>(ext{o} + static_cast<ext>(m) * d - cell_margin);
  hi = static_cast<float>(ext{o} + (static_cast<ext>(m) + 1.0) * d + cell_margin);
}

}  // namespace

int partner(const LevelPoints& points, int k, const Point3& s, int i0, const TraceSpacing& sp) {
  const Window w = square_around(s, sp.r);
  const bool x_list = is_x_list(k);
  const PointList& l = points.list(k);
  // The start value of d2 is also a ceiling: a point at a squared distance of 999 or more is not
  // chosen, even inside the window.
  BestCandidate best;
  // The list is ordered by its sort coordinate, so nothing past the window's
  // upper side can be a candidate.
  for (int j = i0 < 1 ? 1 : i0; j <= l.count(); ++j) {
    const ListPoint& p = l.at(j);
    if (sort_coordinate(k, p) > w.sort_hi(k)) break;
    if (!p.available) continue;
    if (x_list && std::fabs(ext{p.x} - s.x) < same_section) continue;
    if (!w.holds(p)) continue;
    const float d2 = dist2(s, p);
    if (d2 < best.d2) best = {d2, j};
  }
  return best.index;
}

bool cellcheck(const LevelPoints& points, int k, const Point3& s, const TraceSpacing& sp) {
  const auto family = perpendicular_lists(k);
  const PointList& first = points.list(family[0]);
  const PointList& second = points.list(family[1]);
  const PointList* origin_list = first.count() > 0 ? &first : second.count() > 0 ? &second : nullptr;
  if (origin_list == nullptr) return true;
  const ListPoint& origin = origin_list->at(1);

  Window cell{};
  if (is_x_list(k)) {
    // Along the sort axis the cell begins at S itself and reaches one step upward; only the other
    // axis is aligned to the grid.
    cell.x_lo = static_cast<float>(ext{s.x} - cell_margin);
    cell.x_hi = static_cast<float>(ext{s.x} + sp.d + cell_margin);
    cell_range(s.y, origin.y, sp.d, cell.y_lo, cell.y_hi);
  } else {
    cell.y_lo = static_cast<float>(ext{s.y} - cell_margin);
    cell.y_hi = static_cast<float>(ext{s.y} + sp.d + cell_margin);
    cell_range(s.x, origin.x, sp.d, cell.x_lo, cell.x_hi);
  }

  // The count runs on across both lists, so one crossing in each is enough to refuse.
  int count = 0;
  for (const int l2 : family) {
    const PointList& l = points.list(l2);
    for (int j = lowbound(points, l2, cell.sort_lo(l2)); j <= l.count(); ++j) {
      const ListPoint& p = l.at(j);
      if (sort_coordinate(l2, p) > cell.sort_hi(l2)) break;
      if (!p.available || !cell.holds(p)) continue;
      if (++count == 2) return false;
    }
  }
  return true;
}

int nextpoint(LevelPoints& points, int l, const Point3& prev, const Point3& cur,
              const TraceSpacing& sp, BestCandidate& best) {
  const float half = static_cast<float>(ext{window_factor} * sp.r);
  const Window w = square_around(cur, half);
  PointList& list = points.list(l);
  best = BestCandidate{};
  for (int j = lowbound(points, l, w.sort_lo(l)); j <= list.count(); ++j) {
    ListPoint& p = list.at(j);
    if (sort_coordinate(l, p) > w.sort_hi(l)) break;
    if (!p.available || !w.holds(p)) continue;
    const float d2 = dist2(cur, p);
    // near is compared with a squared distance. This test comes before the turn test, so close
    // points behind CUR are used up too, even when the search returns 0.
    if (d2 < sp.near) {
      p.available = false;
      continue;
    }
    if (d2 < best.d2 && turncos(prev, cur, p) > 0.0f) best = {d2, j};
  }
  return best.index;
}

}  // namespace leveltrace
