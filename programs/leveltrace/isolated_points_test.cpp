#include "programs/leveltrace/isolated_points.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace leveltrace;

struct XY {
  float x, y;
};

// List 1 (or list 3 with x and y exchanged) holding the points in order.
LevelPoints list_of(int k, const std::vector<XY>& pts) {
  LevelPoints points;
  for (const auto& p : pts) {
    if (k <= 2) {
      points.list(k).append(p.x, p.y, 0.0f, 0);
    } else {
      points.list(k).append(p.y, p.x, 0.0f, 0);
    }
  }
  return points;
}

// The first point of each case is the one examined; with spacing d = 1 and
// factor 3 the limit is 10, the band 3 across the sections and the window
// 1.02 along them.
TEST(Isolated, KeepsOnlyPointsWithANeighbourInBandAndWindow) {
  const struct { const char* what; std::vector<XY> pts; bool kept; } cases[] = {
      {"neighbour on the next section", {{0, 0}, {1, 0.5f}}, true},
      {"alone", {{0, 0}}, false},
      {"band bound included", {{0, 0}, {0.5f, 3.0f}}, true},
      {"beyond the band", {{0, 0}, {0.5f, 3.01f}}, false},
      {"past the window", {{0, 0}, {1.5f, 0}}, false},
      {"window bound included", {{0, 0}, {1.02f, 0}}, true},
      {"neighbour behind", {{-1, 0}, {0, 0}}, true},
      {"at exactly the limit", {{0, 0}, {1, 3}}, false},
      // A point at exactly the limit keeps the scan going past the window.
      {"at the limit, then past the window", {{0, 0}, {1, 3}, {1.5f, 0}}, true},
  };
  for (const auto& c : cases) {
    for (const int k : {1, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", list " << k);
      auto points = list_of(k, c.pts);
      // Examine the point at (0, 0): the first, or the second for "behind".
      const int i = c.pts[0].x == -1 ? 2 : 1;
      isolated(points, k, 3.0f, 1.0f);
      EXPECT_EQ(points.at(k, i).available, c.kept);
    }
  }
}

TEST(Isolated, CountsTheEliminatedAndUsesUsedPointsAsNeighbours) {
  auto points = list_of(2, {{0, 0}, {1, 0}, {9, 0}, {20, 0}});
  points.at(2, 2).available = false;
  EXPECT_EQ(isolated(points, 2, 3.0f, 1.0f), 2);
  EXPECT_TRUE(points.at(2, 1).available);
  EXPECT_FALSE(points.at(2, 2).available);
  EXPECT_FALSE(points.at(2, 3).available);
  EXPECT_FALSE(points.at(2, 4).available);
  EXPECT_EQ(isolated(points, 3, 3.0f, 1.0f), 0);
}

// With a limit of 999 or more the scans never stop at the window.
TEST(Isolated, LargeSpacingScansTheWholeList) {
  auto points = list_of(1, {{0, 0}, {15, 0}});
  EXPECT_EQ(isolated(points, 1, 3.0f, 10.0f), 0);
  auto small = list_of(1, {{0, 0}, {1.5f, 0}});
  EXPECT_EQ(isolated(small, 1, 3.0f, 1.0f), 2);
}

}  // namespace
