/*
 * Supplies the measuring and list steps on which a contour offset is built. Contours arrive as a
 * count with coordinate spans and are mostly read through a view with indices from 1; a segment
 * touching a marker is skipped, so several pieces can share one list. The distance tests all rest
 * on the foot of a perpendicular, with the segment's ends as a fallback where a true distance is
 * needed. Results go back through reference parameters, and no state is kept between calls.
 */
#include "geometry/offset_support.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/marker.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/polyline_reduction.h"
#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

constexpr float tolerance_share = 1.2f;
constexpr float band_margin = 0.02f;
constexpr float loop_gap = 0.05f;
constexpr float decimation_chord = 0.2f;
constexpr float near_tie = 0.01f;

struct Nearest {
  float d, x, y;
};

// The point of the segment AB nearest P: the foot of the perpendicular,
// else the nearer end (A on a tie).
Nearest nearest_on(float px, float py, float ax, float ay, float bx, float by) {
  int found = 0;
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  // footseg works in space, so the plane points are given z = 0. When it finds no foot on the
  // segment, the nearest point must be one of the two ends.
  footseg(found, px, py, 0.0f, ax, ay, 0.0f, bx, by, 0.0f, fx, fy, fz);
  if (found == 1) return {plane_distance(px, py, fx, fy), fx, fy};
  const float da = plane_distance(px, py, ax, ay);
  const float db = plane_distance(px, py, bx, by);
  return db < da ? Nearest{db, bx, by} : Nearest{da, ax, ay};
}

// Distance between two segments: 0 when they cross, else the least
// distance of an end of one from the other.
float segment_gap(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  int flag = 0;
  float xi = 0.0f, yi = 0.0f;
  interseg(flag, x1, y1, x2, y2, x3, y3, x4, y4, xi, yi);
  if (flag == 1) return 0.0f;
  // When two plane segments do not cross, an end of one of them always belongs to a closest pair
  // of points, so these four tests are enough.
  return std::min({nearest_on(x1, y1, x3, y3, x4, y4).d, nearest_on(x2, y2, x3, y3, x4, y4).d,
                   nearest_on(x3, y3, x1, y1, x2, y2).d, nearest_on(x4, y4, x1, y1, x2, y2).d});
}

// A marker at point j takes out both segments that touch it, j - 1 to j and j to j + 1, so no
// false line joins two pieces.
bool marker_segment(const PointsView& c, int j) { return is_marker(c.px(j)) || is_marker(c.px(j + 1)); }

}  // namespace

void nearcont(float tol, int n, std::span<const float> x, std::span<const float> y, float px, float py, float d,
              int& flag, float& qx, float& qy) {
  const PointsView c(n, x, y);
  flag = 0;
  const ext limit = ext{d} - ext{tolerance_share} * tol;
  // Until flag is set every segment lay farther than the limit, so the
  // first one closer is also the nearest so far.
  bool any = false;
  // Starting from P itself means that a contour without a usable segment gives Q = P with flag 0.
  Nearest best{0.0f, px, py};
  auto consider = [&](const Nearest& q) {
    if (!any || q.d < best.d) best = q;
    any = true;
    if (q.d < limit) flag = 1;
  };
  if (n == 1) consider({plane_distance(px, py, c.px(1), c.py(1)), c.px(1), c.py(1)});
  for (int j = 1; j < n && flag == 0; ++j)
    if (!marker_segment(c, j)) consider(nearest_on(px, py, c.px(j), c.py(j), c.px(j + 1), c.py(j + 1)));
  qx = best.x;
  qy = best.y;
}

void bandhit(int& hit, float d, int n, std::span<const float> x, std::span<const float> y, float x1, float y1,
             float x2, float y2, float& amin) {
  const PointsView c(n, x, y);
  hit = 0;
  // This start must exceed every real angle, since it is lowered by min and survives when no angle
  // is found.
  amin = marker_value;
  const ext half_width = ext{d} - band_margin;
  for (int j = 1; j < n; ++j) {
    if (marker_segment(c, j)) continue;
    const float cx1 = c.px(j), cy1 = c.py(j), cx2 = c.px(j + 1), cy2 = c.py(j + 1);
    float angle = 0.0f;
    angvec(x1, y1, 0.0f, x2, y2, 0.0f, cx1, cy1, 0.0f, cx2, cy2, 0.0f, angle);
    amin = std::min(amin, angle);
    // The loop goes on after a hit because amin needs the remaining segments; only the costlier
    // gap test is dropped.
    if (hit == 0 && segment_gap(x1, y1, x2, y2, cx1, cy1, cx2, cy2) < half_width) hit = 1;
  }
}

void loopchk(int m, int k, std::span<const float> x, std::span<const float> y, int i, int& flag) {
  const PointsView c(m, x, y);
  flag = 0;
  if (i < 1 || i > m) return;
  // With i = 4 and k = 2, j runs over 1 and 2. Segment 3 is left out because it ends at point 4
  // itself, at distance 0, and would always count. With k = 0 the range is empty.
  for (int j = std::max(1, i - 1 - k); j <= i - 2; ++j) {
    if (marker_segment(c, j)) continue;
    // Only a point that comes back over a segment counts: one just beyond
    // the end of the segment before it (the next point of an arc) does not.
    int found = 0;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    footseg(found, c.px(i), c.py(i), 0.0f, c.px(j), c.py(j), 0.0f, c.px(j + 1), c.py(j + 1), 0.0f, fx, fy, fz);
    if (found == 1 && plane_distance(c.px(i), c.py(i), fx, fy) <= loop_gap) {
      flag = 1;
      return;
    }
  }
}

void sortdist(float x0, float y0, int n, std::span<float> x, std::span<float> y) {
  // The spans are indexed directly below, without a view, so the count is checked first.
  check_point_count(n, x, y);
  std::vector<float> d;
  for (int i = 0; i < n; ++i) d.push_back(plane_distance(x0, y0, x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]));
  for (int i = 1; i < n; ++i) {
    const float v = d[static_cast<std::size_t>(i)];
    const float vx = x[static_cast<std::size_t>(i)], vy = y[static_cast<std::size_t>(i)];
    int j = i - 1;
    // Insertion sort with the distances moved along with the points. The strict comparison stops
    // at an equal distance, which keeps ties in their order; j can end at -1, and the point then
    // goes to index 0.
    for (; j >= 0 && d[static_cast<std::size_t>(j)] > v; --j) {
      d[static_cast<std::size_t>(j + 1)] = d[static_cast<std::size_t>(j)];
      x[static_cast<std::size_t>(j + 1)] = x[static_cast<std::size_t>(j)];
      y[static_cast<std::size_t>(j + 1)] = y[static_cast<std::size_t>(j)];
    }
    d[static_cast<std::size_t>(j + 1)] = v;
    x[static_cast<std::size_t>(j + 1)] = vx;
    y[static_cast<std::size_t>(j + 1)] = vy;
  }
}

void decimcont(int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
               std::vector<float>& yo) {
  const PointsView c(n, x, y);
  // polyred reduces lines in space, so it gets a zero z for each point, and the reduced z list is
  // dropped.
  const std::vector<float> z(static_cast<std::size_t>(c.n), 0.0f);
  std::vector<float> zo;
  polyred(decimation_chord, c.n, c.x, c.y, z, m, xo, yo, zo);
}

void copycont(int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
              std::vector<float>& yo) {
  PlanePoints(PointsView(n, x, y)).give(m, xo, yo);
}

void longmid(int last, int first, std::span<const float> x, std::span<const float> y, float& xm, float& ym) {
  const PointsView c(last, x, y);
  float longest = 0.0f;
  int pick = first;
  for (int j = first; j < last; ++j) {
    const float l = stored(std::fabs(ext{c.px(j + 1)} - c.px(j)) + std::fabs(ext{c.py(j + 1)} - c.py(j)));
    // Lengths are compared with the longest so far, not with the picked segment, so near ties
    // cannot drift downwards. For lengths 10, 9.995 and 9.988 the second is picked, but the third
    // is below 9.99 and is refused.
    if (j == first || l >= ext{longest} - near_tie) pick = j;
    longest = std::max(longest, l);
  }
  // When first equals last the loop does not run; the end is held at last and the midpoint is that
  // single point.
  const int end = std::min(pick + 1, last);
  xm = stored((ext{c.px(pick)} + c.px(end)) / 2.0);
  ym = stored((ext{c.py(pick)} + c.py(end)) / 2.0);
}

}  // namespace geometry
