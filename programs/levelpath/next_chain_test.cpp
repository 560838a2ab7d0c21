/*
 * Checks choose_next_chain, which takes its candidates from a grid of boxes, against a plain
 * search over every chain. The measuring and touching rules are repeated here as in
 * next_chain.cpp, so a rule changed there has to change here too. Each round builds random tables,
 * their boxes and one grid, then walks from chain to chain, marking the current one before both
 * searches run on the same tables. Both must return the same index, 0 included, at each step.
 */
#include "programs/levelpath/next_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/contour_ordering.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;

// The choice as the final pass first made it: every chain measured and
// every chain tested against the chosen one.

constexpr float height_weight = 999999.0f;
constexpr float no_choice = 1e7f;

bool boxes_meet(const PointBox& a, const PointBox& b, float margin) {
  // Bounds that just meet count: a box ending at x = 10 with a margin of 3 reaches one starting at
  // 13. A NaN margin makes each comparison false, so no boxes meet.
  return ext{a.xmin} - margin <= b.xmax && ext{a.ymin} - margin <= b.ymax && b.xmin <= ext{a.xmax} + margin &&
         b.ymin <= ext{a.ymax} + margin;
}

// With a gap of 0.5, heights 10 and 9 pass, as 1.0 <= 1.0; 10 and 8.5 do not.
bool within_levels(float z1, float z2, float level_gap) { return std::abs(ext{z1} - z2) <= 2.0 * ext{level_gap}; }

// The weighed distance from the tool to a closed chain: to the foot of the
// tool on each segment, or to the segment's first point when the foot
// falls off it.
float distance_to_loop(const PassTables& t, int j, float cx, float cy, float cz) {
  float best = std::numeric_limits<float>::max();
  for (int k = t.first[j]; k < t.last[j]; ++k) {
    int flag = 0;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    // The heights go in as 0, so the foot is found in plan; the height difference enters only
    // through zwdist.
    geometry::footseg(flag, cx, cy, 0.0f, t.x[k], t.y[k], 0.0f, t.x[k + 1], t.y[k + 1], 0.0f, fx, fy, fz);
    if (flag != 1) {
      fx = t.x[k];
      fy = t.y[k];
    }
    best = std::min(best, zwdist(cx, cy, cz, fx, fy, t.z[j], height_weight));
  }
  return best;
}

// The tool position counts only when j or c is closed. Between two open chains, start is measured
// to start and end to end, and the smaller counts.
float distance_to_chain(const PassTables& t, int c, int j, float cx, float cy, float cz) {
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


int choose_by_every_chain(const ChainChoice& choice, int c, float cx, float cy, float cz) {
  const PassTables& t = choice.tables;
  int next = 0;
  float best = no_choice;
  for (int j = 1; j <= t.nch; ++j) {
    if (t.mark[j] != 0 || !(t.z[j] < cz) || !within_levels(cz, t.z[j], choice.level_gap) ||
        !boxes_meet(choice.boxes[c], choice.boxes[j], choice.margin))
      continue;
    const float distance = distance_to_chain(t, c, j, cx, cy, cz);
    // Equal distances go to the later index, so the grid has to give its candidates in ascending
    // order for the two searches to agree.
    if (distance <= best) {
      best = distance;
      next = j;
    }
  }
  if (next == 0) return 0;
  for (int j = 1; j <= t.nch; ++j) {
    // Chains at the height of next stay in. One that touches next ends the search with 0; no
    // second-best chain is tried.
    if (j == next || t.mark[j] != 0 || t.z[j] < t.z[next] || !within_levels(t.z[next], t.z[j], choice.level_gap) ||
        !boxes_meet(choice.boxes[next], choice.boxes[j], choice.margin))
      continue;
    if (chains_touch(t, j, next, choice.margin)) return 0;
  }
  return next;
}

// Random chains of two to six points, open or closed, at a few heights,
// boxes from a few units to a few tens wide, some marked.
PassTables random_chains(std::mt19937& random, int chains) {
  PassTables t;
  std::uniform_real_distribution<float> place(0.0f, 60.0f), size(0.2f, 15.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> points(2, 6), height(0, 5), coin(0, 3);
  for (int c = 1; c <= chains; ++c) {
    // Chain c lands at index c only if the tables start out with an unused element 0.
    t.first.push_back(static_cast<int>(t.x.size()));
    const float x0 = std::round(place(random)), y0 = std::round(place(random)), w = size(random);
    for (int k = points(random); k > 0; --k) {
      // Quarter steps allow equal distances and coincident points: with w = 0.2 the offset is 0 or
      // 0.25.
      t.x.push_back(x0 + std::round(4.0f * w * unit(random)) / 4.0f);
      t.y.push_back(y0 + std::round(4.0f * w * unit(random)) / 4.0f);
      t.attr.push_back(1);
    }
    t.last.push_back(static_cast<int>(t.x.size()) - 1);
    t.z.push_back(10.0f - 0.5f * static_cast<float>(height(random)));
  }
  t.nch = chains;
  t.npts = static_cast<int>(t.x.size()) - 1;
  t.mark.assign(t.z.size(), 0);
  t.partner.assign(t.z.size(), 0);
  for (int c = 1; c <= chains; ++c) {
    t.partner[static_cast<std::size_t>(c)] = coin(random) == 0 ? 1 : 0;
    t.mark[static_cast<std::size_t>(c)] = coin(random) == 0 ? 1 : 0;
  }
  return t;
}

TEST(NextChain, EqualsTheChoiceAmongEveryChain) {
  std::mt19937 random(15);
  const float margins[] = {0.5f, 3.0f, 0.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (int round = 0; round < 200; ++round) {
    PassTables t = random_chains(random, 1 + round % 70);
    std::vector<PointBox> boxes(static_cast<std::size_t>(t.nch) + 1);
    for (int c = 1; c <= t.nch; ++c) boxes[static_cast<std::size_t>(c)] = boxpts(t, t.first[c], t.last[c]);
    // One grid serves the whole round, so what a search drops from it carries into the later
    // steps.
    BoxGrid grid(boxes, 1, t.nch);
    std::vector<int> near;
    const float margin = margins[round % 5];
    // A gap of 0.2 reaches 0.4 down, less than the 0.5 between heights, so those rounds choose 0
    // at each step; 0.5 reaches two heights down.
    const float gap = round % 7 == 0 ? 0.2f : 0.5f;
    // Chains written one after another, each chosen after the one before
    // or, when none is, the first unmarked one.
    int c = 1;
    for (int step = 0; step < t.nch; ++step) {
      // Marked before the search: an unmarked c, higher than next, could touch it and make the
      // second loop give it up.
      t.mark[static_cast<std::size_t>(c)] = 1;
      const float cx = t.x[static_cast<std::size_t>(t.last[c])], cy = t.y[static_cast<std::size_t>(t.last[c])];
      const float cz = t.z[static_cast<std::size_t>(c)];
      SCOPED_TRACE(::testing::Message() << "round " << round << ", step " << step << ", after " << c);
      const int chosen = choose_next_chain({t, boxes, grid, near, gap, margin}, c, cx, cy, cz);
      ASSERT_EQ(chosen, choose_by_every_chain({t, boxes, grid, near, gap, margin}, c, cx, cy, cz));
      c = chosen;
      for (int j = 1; j <= t.nch && c == 0; ++j)
        if (t.mark[static_cast<std::size_t>(j)] == 0) c = j;
      if (c == 0) break;
    }
  }
}

}  // namespace
}  // namespace levelpath
