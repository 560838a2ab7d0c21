#include "programs/leveltrace/isolated_points.h"

#include "programs/leveltrace/step_geometry.h"

namespace leveltrace {

namespace {

constexpr float window_margin = 0.02f;

struct Neighbourhood {
  float band_lo, band_hi;      // across the sections
  float window_lo, window_hi;  // along the sort coordinate
};

// A scan ends at the window only once no neighbour at or below the limit has
// been seen; a point at exactly the limit keeps the scan going to the end of
// the list, and so does a limit of 999 or more.
bool has_neighbour(const PointList& l, int k, int i, const Neighbourhood& n, float lim2) {
  const ListPoint& p = l.at(i);
  float best = 999.0f;
  const auto neighbour = [&](int j) {
    const float c = cross_coordinate(k, l.at(j));
    if (c < n.band_lo || c > n.band_hi) return false;
    const float d2 = dist2(p, l.at(j));
    if (d2 < lim2) return true;
    if (d2 < best) best = d2;
    return false;
  };
  for (int j = i + 1; j <= l.count(); ++j) {
    if (sort_coordinate(k, l.at(j)) > n.window_hi && lim2 < best) break;
    if (neighbour(j)) return true;
  }
  for (int j = i - 1; j >= 1; --j) {
    if (sort_coordinate(k, l.at(j)) < n.window_lo && lim2 < best) return false;
    if (neighbour(j)) return true;
  }
  return false;
}

}  // namespace

int isolated(LevelPoints& points, int k, float factor, float d) {
  PointList& l = points.list(k);
  const ext fd = ext{factor} * d;
  const float lim2 = static_cast<float>(fd * fd + ext{d} * d);
  int eliminated = 0;
  for (int i = 1; i <= l.count(); ++i) {
    const ext along = sort_coordinate(k, l.at(i));
    const ext across = cross_coordinate(k, l.at(i));
    const Neighbourhood n{static_cast<float>(across - fd), static_cast<float>(across + fd),
                          static_cast<float>(along - d - window_margin),
                          static_cast<float>(along + d + window_margin)};
    if (has_neighbour(l, k, i, n, lim2)) continue;
    l.at(i).available = false;
    ++eliminated;
  }
  return eliminated;
}

}  // namespace leveltrace
