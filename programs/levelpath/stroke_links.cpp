// midlink: the midpoints of the scan strokes linked into polylines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/marker.h"
#include "geometry/plane_points.h"
#include "geometry/sorting.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/flat_scan.h"
#include "programs/levelpath/nearest_choice.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;

constexpr float reach_spacings = 1.7f;  // the farthest step along the order, in scan spacings
constexpr float same_place = 0.01f;
constexpr float near_tie = 0.01f;
constexpr float sharpest_turn = 0.5f;  // radian
// A polyline starts from a reference point this far before the first
// midpoint along the order and this low across it, standing for "no
// point yet".
constexpr float start_before = 10.0f;
constexpr float start_across = -9999.0f;
constexpr int fewest_points = 3;

// One phase: the midpoints as (key, other), key the coordinate of the
// order; the polylines go to out with each point turned back by put.
template <class Put>
void link_phase(std::vector<float> keys, std::vector<float> others, float lim, float r, geometry::PlanePoints& out,
                Put put) {
  const int m = static_cast<int>(keys.size());
  geometry::sortshl2(m, keys, others);
  out.push(geometry::marker_value, geometry::marker_value);
  std::vector<bool> used(keys.size(), false);
  for (;;) {
    geometry::PlanePoints line;  // (key, other)
    float lk = stored(ext{keys.front()} - start_before), lo = start_across;
    for (;;) {
      const bool has_point = !line.empty();
      NearestChoice nearest(std::numeric_limits<float>::max(), near_tie);
      for (int j = 1; j <= m; ++j) {
        const float k = keys[static_cast<std::size_t>(j - 1)];
        if (used[static_cast<std::size_t>(j - 1)]) continue;
        if (has_point && k <= ext{lk} + same_place) continue;
        if (has_point && k > ext{lk} + lim) break;
        const float o = others[static_cast<std::size_t>(j - 1)];
        nearest.offer(j, stored(std::fabs(ext{k} - lk) + std::fabs(ext{o} - lo)));
      }
      if (!nearest.chosen()) break;
      const auto j = static_cast<std::size_t>(nearest.index() - 1);
      const float k = keys[j], o = others[j];
      if (has_point) {
        float d = 0.0f;
        geometry::dist3d(lk, lo, 0.0f, k, o, 0.0f, d);
        if (d >= r) break;
      }
      if (line.count() >= 2) {
        const int last = line.count();
        float turn = 0.0f;
        geometry::angvec(line.px(last - 1), line.py(last - 1), 0.0f, lk, lo, 0.0f, lk, lo, 0.0f, k, o, 0.0f, turn);
        if (turn > sharpest_turn) break;
      }
      used[j] = true;
      line.push(k, o);
      lk = k;
      lo = o;
    }
    if (line.empty()) return;
    if (line.count() >= fewest_points)
      for (int i = 1; i <= line.count(); ++i) put(line.px(i), line.py(i));
    out.push(geometry::marker_value, geometry::marker_value);
  }
}

}  // namespace

void midlink(std::span<const Stroke> strokes, float a, float r, int k1, int& count, std::vector<float>& xo,
             std::vector<float>& yo) {
  const float lim = stored(ext{reach_spacings} * a);
  const std::size_t first_count = std::min(strokes.size(), static_cast<std::size_t>(std::max(k1, 0)));
  std::vector<float> mx, my;
  const auto midpoints = [&](std::span<const Stroke> part) {
    mx.clear();
    my.clear();
    for (const Stroke& s : part) {
      mx.push_back(stored((ext{s.x1} + s.x2) / 2));
      my.push_back(stored((ext{s.y1} + s.y2) / 2));
    }
  };
  geometry::PlanePoints out;
  midpoints(strokes.first(first_count));
  if (!mx.empty()) link_phase(mx, my, lim, r, out, [&](float k, float o) { out.push(k, o); });
  midpoints(strokes.subspan(first_count));
  if (!mx.empty()) link_phase(my, mx, lim, r, out, [&](float k, float o) { out.push(o, k); });
  std::move(out).give(count, xo, yo);
}

}  // namespace levelpath
