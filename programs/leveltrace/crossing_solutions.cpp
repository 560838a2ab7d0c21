/*
 * Finds the crossings that a trace step passes over and either writes them or uses them up.
 * between fills the buffer from one list, and writesol then sends one or two entries to the sink,
 * while crossboth marks what it finds as used without writing. The available flags in the lists
 * are the shared state that keeps a point from being found again.
 */
#include "programs/leveltrace/crossing_solutions.h"

#include <algorithm>

#include "programs/leveltrace/step_geometry.h"

namespace leveltrace {

void Solutions::add(int index, float d2) {
  if (nbsol < capacity) stored[static_cast<std::size_t>(nbsol)] = {index, d2};
  ++nbsol;
}

ContourPoint contour_point(const ListPoint& p) { return {p.x, p.y, p.z, p.attribute}; }

void between(LevelPoints& points, int l2, const Point3& a, const Point3& b,
             const TraceSpacing& s, Solutions& solutions) {
  const float x_lo = static_cast<float>(ext{std::min(a.x, b.x)} - s.t);
  const float x_hi = static_cast<float>(ext{std::max(a.x, b.x)} + s.t);
  const float y_lo = static_cast<float>(ext{std::min(a.y, b.y)} - s.t);
  const float y_hi = static_cast<float>(ext{std::max(a.y, b.y)} + s.t);
  const bool by_x = is_x_list(l2);
  const float sort_hi = by_x ? x_hi : y_hi;

  solutions.nbsol = 0;
  PointList& l = points.list(l2);
  // The list must ascend in its sort coordinate, since the scan starts at the lower bound and
  // stops at the first point past the upper one.
  for (int j = lowbound(points, l2, by_x ? x_lo : y_lo); j <= l.count(); ++j) {
    ListPoint& p = l.at(j);
    if (sort_coordinate(l2, p) > sort_hi) break;
    if (!p.available) continue;
    if (p.x < x_lo || p.x > x_hi || p.y < y_lo || p.y > y_hi) continue;
    const float da = dist2(a, p);
    const float db = dist2(b, p);
    // near is compared with squared distances, and a point at exactly the limit is still a
    // solution.
    if (da < s.near || db < s.near) {
      p.available = false;
      continue;
    }
    solutions.add(j, da);
  }
}

void crossboth(LevelPoints& points, int k, const Point3& a, const Point3& b,
               const TraceSpacing& s, Solutions& solutions) {
  for (const int l2 : perpendicular_lists(k)) {
    between(points, l2, a, b, s, solutions);
    // The next call of between overwrites the buffer, so this list is marked first. Of seven
    // crossings found, the seventh is not stored and stays available.
    for (int n = 0; n < solutions.stored_count(); ++n) {
      points.at(l2, solutions.stored[static_cast<std::size_t>(n)].index).available = false;
    }
  }
  solutions.nbsol = 0;
}

void writesol(LevelPoints& points, int l2, const Solutions& solutions, ContourSink& sink) {
  if (solutions.nbsol != 1 && solutions.nbsol != 2) return;
  std::array<Solution, 2> order{solutions.stored[0], solutions.stored[1]};
  // Written as a negated less-than so that equal distances swap too: 0.2 and 0.2 come out second,
  // then first.
  if (solutions.nbsol == 2 && !(order[0].d2 < order[1].d2)) std::swap(order[0], order[1]);
  for (int n = 0; n < solutions.nbsol; ++n) {
    ListPoint& p = points.at(l2, order[static_cast<std::size_t>(n)].index);
    sink.point(contour_point(p));
    p.available = false;
  }
}

}  // namespace leveltrace
