#include "programs/levelpath/next_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/contour_ordering.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;

constexpr float height_weight = 999999.0f;
constexpr float no_choice = 1e7f;

bool boxes_meet(const PointBox& a, const PointBox& b, float margin) {
  return ext{a.xmin} - margin <= b.xmax && ext{a.ymin} - margin <= b.ymax && b.xmin <= ext{a.xmax} + margin &&
         b.ymin <= ext{a.ymax} + margin;
}

// The bound is inclusive: with a gap of 3, heights 10 and 4 pass, 10 and 3.9 do not.
bool within_levels(float z1, float z2, float level_gap) { return std::abs(ext{z1} - z2) <= 2.0 * ext{level_gap}; }

// The weighed distance from the tool to a closed chain: to the foot of the
// tool on each segment, or to the segment's first point when the foot
// falls off it.
float distance_to_loop(const PassTables& t, int j, float cx, float cy, float cz) {
  float best = std::numeric_limits<float>::max();
  for (int k = t.first[j]; k < t.last[j]; ++k) {
    int flag = 0;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    // All heights go in as 0 so that the foot is found in plan; the height difference enters
    // through zwdist below.
    geometry::footseg(flag, cx, cy, 0.0f, t.x[k], t.y[k], 0.0f, t.x[k + 1], t.y[k + 1], 0.0f, fx, fy, fz);
    if (flag != 1) {
      fx = t.x[k];
      fy = t.y[k];
    }
    best = std::min(best, zwdist(cx, cy, cz, fx, fy, t.z[j], height_weight));
  }
  return best;
}

float distance_to_chain(const PassTables& t, int c, int j, float cx, float cy, float cz) {
  // A closed j is measured along its whole length, an open one from its ends. When both chains are
  // open, the smaller of start to start and end to end counts, and cx, cy play no part.
  if (t.partner[j] == 1) return distance_to_loop(t, j, cx, cy, cz);
  const int fj = t.first[j];
  if (t.partner[c] == 1) return zwdist(cx, cy, cz, t.x[fj], t.y[fj], t.z[j], height_weight);
  const int fc = t.first[c], lc = t.last[c], lj = t.last[j];
  return std::min(zwdist(t.x[fc], t.y[fc], cz, t.x[fj], t.y[fj], t.z[j], height_weight),
                  zwdist(t.x[lc], t.y[lc], cz, t.x[lj], t.y[lj], t.z[j], height_weight));
}

bool chains_touch(const PassTables& t, int a, int b, float margin) {
  for (int i = t.first[a]; i < t.last[a]; ++i)
    for (int k = t.first[b]; k < t.last[b]; ++k) {
      int flag = 0;
      geometry::segnear(t.x[i], t.y[i], t.x[i + 1], t.y[i + 1], t.x[k], t.y[k], t.x[k + 1], t.y[k + 1], margin, flag);
      if (flag == 1) return true;
    }
  return false;
}

}  // namespace

int choose_next_chain(const ChainChoice& choice, int c, float cx, float cy, float cz) {
  const PassTables& t = choice.tables;
  // Only a chain whose box meets the widened box of a chain can be chosen
  // after it or lie against it: the grid of boxes gives those, in index
  // order, the chains already written dropped from it.
  const auto unmarked = [&](int j) { return t.mark[j] == 0; };
  std::vector<int>& near = choice.near;
  const auto near_box = [&](int of) {
    const PointBox& b = choice.boxes[static_cast<std::size_t>(of)];
    choice.grid.near(ext{b.xmin} - choice.margin, ext{b.xmax} + choice.margin, ext{b.ymin} - choice.margin,
                     ext{b.ymax} + choice.margin, unmarked, near);
  };
  int next = 0;
  float best = no_choice;
  near_box(c);
  for (const int j : near) {
    if (t.mark[j] != 0 || !(t.z[j] < cz) || !within_levels(cz, t.z[j], choice.level_gap) ||
        !boxes_meet(choice.boxes[c], choice.boxes[j], choice.margin))
      continue;
    const float distance = distance_to_chain(t, c, j, cx, cy, cz);
    if (distance <= best) {
      best = distance;
      next = j;
    }
  }
  if (next == 0) return 0;
  near_box(next);
  for (const int j : near) {
    if (j == next || t.mark[j] != 0 || t.z[j] < t.z[next] || !within_levels(t.z[next], t.z[j], choice.level_gap) ||
        !boxes_meet(choice.boxes[next], choice.boxes[j], choice.margin))
      continue;
    if (chains_touch(t, j, next, choice.margin)) return 0;
  }
  return next;
}

}  // namespace levelpath
