/*
 * Checks the three window searches on small hand-written point lists, with one spacing made from a
 * step of 1. Most tests walk a table of cases, each naming the rule it pins down, and compare the
 * returned index or verdict. Bounds are probed from both sides, with a value just inside and one
 * just outside.
 */
#include "programs/leveltrace/point_searches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "services/real_to_int.h"

namespace {

using namespace leveltrace;

struct Placed {
  int list;
  float x, y;
  bool available = true;
};

// Points are appended in the order written, so an expected index is the point's place, from 1,
// within its own list.
LevelPoints level_of(std::initializer_list<Placed> placed) {
  LevelPoints points;
  for (const auto& p : placed) {
    auto& l = points.list(p.list);
    l.append(p.x, p.y, 0.0f, 0);
    l.at(l.count()).available = p.available;
  }
  return points;
}

const TraceSpacing unit = make_spacing(1.0f);
const float r = unit.r;
// The smallest float above r, so a window even one rounding step too wide makes the cases fail.
const float beyond_r = std::nextafter(r, 2.0f);

TEST(Partner, TakesTheNearestLaterPointInTheWindow) {
  // The start itself is already used, as when a contour is started.
  const Point3 s{0.0f, 0.0f, 0.0f};
  // S stands first in its list, so the earliest possible partner has index 2. In the first case
  // the squared distances are 1.25 and 1.04, hence index 3. On list 3 no section is passed over,
  // so only the cleared flag keeps S, at distance 0, from being its own partner.
  const struct { const char* what; LevelPoints points; int k; int expected; } cases[] = {
      {"nearest wins", level_of({{1, 0, 0, false}, {1, 1, 0.5f}, {1, 1, 0.2f}}), 1, 3},
      {"first of equal distances", level_of({{1, 0, 0, false}, {1, 1, 0.5f}, {1, 1, -0.5f}}), 1, 2},
      {"window bound included", level_of({{1, 0, 0, false}, {1, r, r}}), 1, 2},
      {"beyond the window in y", level_of({{1, 0, 0, false}, {1, 1, beyond_r}}), 1, 0},
      {"beyond the window in x", level_of({{1, 0, 0, false}, {1, beyond_r, 0}}), 1, 0},
      {"used points are no partners", level_of({{1, 0, 0, false}, {1, 1, 0, false}}), 1, 0},
      {"own x section passed over", level_of({{1, 0, 0, false}, {1, 0.0099f, 0.5f}}), 1, 0},
      {"next to the section is another", level_of({{1, 0, 0, false}, {1, 0.0101f, 0.5f}}), 1, 2},
      {"own y section allowed", level_of({{3, 0, 0, false}, {3, 0.5f, 0}}), 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(partner(c.points, c.k, s, 1, unit), c.expected);
  }
}

TEST(Partner, LooksOnlyFromTheStartOn) {
  const auto points = level_of({{1, -1, 0}, {1, 0, 0}, {1, 1, 0.9f}});
  // The point at (-1, 0) is nearer, 1 against 1.81 squared, but lies before the start index. S is
  // still available here and is skipped as its own section.
  EXPECT_EQ(partner(points, 1, points.at(1, 2), 2, unit), 3);
  EXPECT_EQ(partner(points, 1, points.at(1, 3), 3, unit), 0);
}

// A start on list 1 at (0, 0.5) on a grid of y lines from 0: its cell is
// x in [0, 1], y in [0, 1], each widened by 0.001.
TEST(Cellcheck, RefusesACellWithTwoAvailableCrossings) {
  const Point3 s{0.0f, 0.5f, 0.0f};
  // In the margin case the first point only sets the origin: from y = -1 the start at 0.5 lies in
  // cell 1, which is [0, 1], and x = 5 keeps that point out of the count. In the last case the
  // point is on list 1, which is not perpendicular to the start's list.
  const struct { const char* what; LevelPoints points; bool accepted; } cases[] = {
      {"none", level_of({{3, 0, 0}}), true},
      {"one", level_of({{3, 0.5f, 0}}), true},
      {"two in one list", level_of({{3, 0.5f, 0}, {3, 0.5f, 1}}), false},
      {"one in each list", level_of({{3, 0.5f, 0}, {4, 0.5f, 1}}), false},
      {"one of them used", level_of({{3, 0.5f, 0}, {3, 0.5f, 1, false}}), true},
      {"margins included", level_of({{3, 5, -1}, {3, -0.001f, -0.001f}, {3, 1.001f, 1.001f}}), false},
      {"left of the start", level_of({{3, 0.5f, 0}, {3, -0.0011f, 1}}), true},
      {"beyond the cell", level_of({{3, 0.5f, 0}, {3, 0.5f, 1.0011f}}), true},
      {"both empty", level_of({{1, 5, 5}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cellcheck(c.points, 1, s, unit), c.accepted);
  }
}

// With list 3 empty the grid takes its origin from list 4: from y = 0.5
// the start at y = 0.4 lies in the cell [-0.5, 0.5].
TEST(Cellcheck, TakesTheOriginFromTheOtherListWhenTheFirstIsEmpty) {
  const Point3 s{0.0f, 0.4f, 0.0f};
  EXPECT_FALSE(cellcheck(level_of({{4, 0.5f, 0.5f}, {4, 0.5f, -0.5f}}), 1, s, unit));
  // A grid counted from 0 would put both points in the cell [0, 1] and refuse the start, so
  // acceptance proves the origin is 0.5.
  EXPECT_TRUE(cellcheck(level_of({{4, 0.5f, 0.5f}, {4, 0.5f, 1.0f}}), 1, s, unit));
  // For a start on a y list the cell runs along x from the first x crossing.
  const Point3 sy{0.4f, 0.0f, 0.0f};
  EXPECT_FALSE(cellcheck(level_of({{2, 0.5f, 0.5f}, {2, -0.5f, 0.5f}}), 3, sy, unit));
}

TEST(Cellcheck, RefusesToNumberACellTooFarFromTheOrigin) {
  const auto points = level_of({{3, 0, 0}});
  // The cell number, about 1e30, does not fit an int, so the conversion throws instead of giving a
  // wrong cell.
  EXPECT_THROW(cellcheck(points, 1, {0.0f, 1e30f, 0.0f}, unit), services::RealToIntError);
}

// From (0, 0) coming from (-1, 0); the window is 1.3 r wide each way and the
// near limit is 0.03.
TEST(Nextpoint, TakesTheNearestCandidateAheadAndConsumesNearOnes) {
  const Point3 prev{-1.0f, 0.0f, 0.0f};
  const Point3 cur{0.0f, 0.0f, 0.0f};
  const float w = static_cast<float>(1.3 * double{r});
  // The sharp turn to (0.2, 1) is about 79 degrees, over the limit of 60. The point (0.8, 0.3)
  // turns by about 21 degrees and wins with 0.73 against 1.
  const struct { const char* what; LevelPoints points; int expected; } cases[] = {
      {"straight ahead", level_of({{1, 1, 0}}), 1},
      {"nearest ahead", level_of({{1, 0.8f, 0.3f}, {1, 1, 0}}), 1},
      {"first of equal distances", level_of({{1, 1, -0.2f}, {1, 1, 0.2f}}), 1},
      {"turn too sharp", level_of({{1, 0.2f, 1}}), 0},
      {"behind", level_of({{1, -0.5f, 0}}), 0},
      {"window bound included", level_of({{1, w, 0}}), 1},
      {"beyond the window", level_of({{1, std::nextafter(w, 2.0f), 0}}), 0},
      {"used", level_of({{1, 1, 0, false}}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because nextpoint may clear flags and the table is const.
    auto points = c.points;
    BestCandidate best;
    EXPECT_EQ(nextpoint(points, 1, prev, cur, unit, best), c.expected);
    EXPECT_EQ(best.index, c.expected);
  }
}

TEST(Nextpoint, ConsumesPointsNearerThanTheNearLimit) {
  // 0.17^2 = 0.0289 is below the limit even behind; 0.18^2 = 0.0324 is not.
  auto points = level_of({{1, -0.17f, 0}, {1, 0.17f, 0}, {1, 0.18f, 0}});
  BestCandidate best;
  // The point at 0.17 ahead would win on distance if it were not consumed first.
  EXPECT_EQ(nextpoint(points, 1, {-1, 0, 0}, {0, 0, 0}, unit, best), 3);
  EXPECT_FALSE(points.at(1, 1).available);
  EXPECT_FALSE(points.at(1, 2).available);
  // Being chosen does not consume a point; the search leaves that flag set.
  EXPECT_TRUE(points.at(1, 3).available);
  EXPECT_FLOAT_EQ(best.d2, 0.18f * 0.18f);
}

}  // namespace
