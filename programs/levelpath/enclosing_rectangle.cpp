#include "programs/levelpath/enclosing_rectangle.h"

#include <algorithm>
#include <array>
#include <limits>

#include "geometry/marker.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/nearest_choice.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;

constexpr float box_start = 100000.0f;
// Guide lines reach this many direction lengths to each side of their
// anchor, so that they outrun the set whatever its size.
constexpr float small_reach = 100.0f;
constexpr float large_reach = 1000.0f;
constexpr float large_set = 1000.0f;
// The fan: slope i t H / W, fine steps up to the 101st direction, steep
// ones beyond. The search ends at the first direction with four corners
// once a hundred have been tried, so that steep ones come in only when
// the last of the fine ones fail.
constexpr int fine_directions = 100;
constexpr float fine_step = 0.01f;
constexpr float steep_step = 2.0f;
constexpr int tried_directions = 100;
constexpr int most_directions = 199;
constexpr float farthest_touch = 10000.0f;
constexpr float near_tie = 0.001f;
constexpr float walk_start = -10000.0f;
constexpr float best_start = 1000000.0f;

struct Line {
  float x1, y1, x2, y2;
};

Line through(float px, float py, float u, float v, float reach) {
  return {stored(ext{px} - ext{reach} * u), stored(ext{py} - ext{reach} * v), stored(ext{px} + ext{reach} * u),
          stored(ext{py} + ext{reach} * v)};
}

struct Corners {
  std::array<float, 4> x{}, y{};
};

// The point of the set nearest to the line (0 when none lies within
// farthest_touch of it).
int touching_point(const geometry::PointsView& p, const Line& line) {
  NearestChoice nearest(std::numeric_limits<float>::max(), near_tie);
  for (int j = 1; j <= p.n; ++j) {
    if (geometry::is_marker(p.px(j))) continue;
    float d = 0.0f;
    geometry::distpl3(p.px(j), p.py(j), 0.0f, line.x1, line.y1, 0.0f, line.x2, line.y2, 0.0f, d);
    nearest.offer(j, d);
  }
  if (!nearest.chosen() || nearest.value() > farthest_touch) return 0;
  return nearest.index();
}

// Each corner the nearest remaining one to the corner before it.
Corners walked(const Corners& found) {
  Corners out;
  std::array<bool, 4> taken{};
  float fx = walk_start, fy = walk_start;
  for (std::size_t c = 0; c < 4; ++c) {
    NearestChoice nearest(std::numeric_limits<float>::max(), near_tie);
    for (std::size_t j = 0; j < 4; ++j)
      if (!taken[j]) nearest.offer(static_cast<int>(j) + 1, geometry::plane_distance(fx, fy, found.x[j], found.y[j]));
    const auto j = static_cast<std::size_t>(nearest.index() - 1);
    taken[j] = true;
    fx = out.x[c] = found.x[j];
    fy = out.y[c] = found.y[j];
  }
  return out;
}

}  // namespace

void minrect(int n, std::span<const float> x, std::span<const float> y, int& count, std::vector<float>& xo,
             std::vector<float>& yo) {
  count = 0;
  const geometry::PointsView p(n, x, y);
  if (p.n < 1) return;
  float xmin = box_start, ymin = box_start, xmax = -box_start, ymax = -box_start;
  for (int j = 1; j <= p.n; ++j) {
    if (geometry::is_marker(p.px(j))) continue;
    xmin = std::min(xmin, p.px(j));
    xmax = std::max(xmax, p.px(j));
    ymin = std::min(ymin, p.py(j));
    ymax = std::max(ymax, p.py(j));
  }
  const float w = stored(ext{xmax} - xmin), h = stored(ext{ymax} - ymin);
  const float reach = std::max(w, h) > large_set ? large_reach : small_reach;

  std::vector<Corners> valid;
  for (int i = 0;; ++i) {
    const float t = i <= fine_directions ? fine_step : steep_step;
    const float u = w, v = stored(static_cast<ext>(i) * t * h);
    // L1 and L2 run along (u, v) below and above the box, L3 and L4
    // across it on its left and its right: each has the whole set on
    // one side, so its nearest point is where a side touches the set.
    const std::array<Line, 4> guides = {through(xmax, ymin, u, v, reach), through(xmin, ymax, u, v, reach),
                                        through(xmin, ymin, -v, u, reach), through(xmax, ymax, -v, u, reach)};
    std::array<Line, 4> sides{};
    for (std::size_t s = 0; s < 4; ++s) {
      const int j = touching_point(p, guides[s]);
      if (j == 0) return;
      const bool along = s < 2;
      sides[s] = through(p.px(j), p.py(j), along ? u : -v, along ? v : u, reach);
    }
    Corners found;
    bool all_found = true;
    std::size_t c = 0;
    for (std::size_t a : {0, 1})
      for (std::size_t b : {2, 3}) {
        int flag = 0;
        geometry::interseg(flag, sides[a].x1, sides[a].y1, sides[a].x2, sides[a].y2, sides[b].x1, sides[b].y1,
                           sides[b].x2, sides[b].y2, found.x[c], found.y[c]);
        all_found = all_found && flag == 1;
        ++c;
      }
    if (all_found) {
      valid.push_back(walked(found));
      if (i + 1 >= tried_directions) break;
    } else if (i + 1 > most_directions) {
      return;
    }
  }

  // Corner 2 follows the nearest corner 1, so of the sides 1-2 and 3-2
  // the shorter is the rectangle's width. Each of the two is compared with
  // the best so far in turn, so a near tie leaves the second as the best.
  NearestChoice narrowest(best_start, near_tie);
  for (std::size_t d = 0; d < valid.size(); ++d) {
    const Corners& r = valid[d];
    const float first = geometry::plane_distance(r.x[0], r.y[0], r.x[1], r.y[1]);
    const float second = geometry::plane_distance(r.x[2], r.y[2], r.x[1], r.y[1]);
    narrowest.offer(static_cast<int>(d) + 1, first);
    narrowest.offer(static_cast<int>(d) + 1, second);
  }
  if (!narrowest.chosen()) return;
  const Corners& best = valid[static_cast<std::size_t>(narrowest.index() - 1)];
  xo.assign(best.x.begin(), best.x.end());
  yo.assign(best.y.begin(), best.y.end());
  count = 4;
}

}  // namespace levelpath
