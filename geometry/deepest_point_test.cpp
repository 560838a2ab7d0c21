#include "geometry/deepest_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/contour_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace geometry {
namespace {

using testing::PointList;

TEST(DeepestPoint, CentreOfASquare) {
  const PointList square = testing::rectangle(0, 0, 10, 10, true);
  float xi = 0, yi = 0, depth = 0;
  inpt1(square.n(), square.x, square.y, xi, yi, depth);
  EXPECT_NEAR(xi, 5.0f, 0.1f);
  EXPECT_NEAR(yi, 5.0f, 0.1f);
  EXPECT_NEAR(depth, 5.0f, 0.1f);
  // The depth is the point's distance from the contour.
  EXPECT_NEAR(testing::distance_from(xi, yi, {square}), depth, 1e-4);
}

TEST(DeepestPoint, LongContourIsReducedFirst) {
  // 3000 points on a circle of radius 20: reduced below 500, the deepest
  // point stays near the centre.
  const PointList c = testing::circle(40, -10, 20, 3000, true);
  float xi = 0, yi = 0, depth = 0;
  inpt1(c.n(), c.x, c.y, xi, yi, depth);
  EXPECT_NEAR(xi, 40.0f, 1.0f);
  EXPECT_NEAR(yi, -10.0f, 1.0f);
  EXPECT_NEAR(depth, 20.0f, 1.0f);
}

TEST(DeepestPoint, NoPointInsideLeavesTheDefaults) {
  const PointList two{{0, 0}, {1, 1}};
  float xi = 1, yi = 1, depth = 1;
  inpt1(two.n(), two.x, two.y, xi, yi, depth);
  EXPECT_EQ(xi, 0.0f);
  EXPECT_EQ(yi, 0.0f);
  EXPECT_EQ(depth, -10000.0f);
}

TEST(DeepestPoint, MoreThanFiveThousandPointsStops) {
  const PointList c = testing::circle(0, 0, 20, 5001, true);
  float xi = 0, yi = 0, depth = 0;
  services::testing::ConsoleCapture console;
  EXPECT_THROW(inpt1(c.n(), c.x, c.y, xi, yi, depth), services::RunStop);
  EXPECT_EQ(console.bytes(), "nn > 5000\nStop - Program terminated.\n");
}

TEST(DeepestPoint, SeveralContoursKeepClearOfTheIsland) {
  // A square of 20 with an island of 4 in its middle: the deepest point
  // lies in the ring between them, at most 8 sqrt 2 / (1 + sqrt 2) = 4.686
  // (on a diagonal, as far from the island's corner as from the sides).
  PointList all = testing::rectangle(0, 0, 20, 20, true);
  all.add(testing::rectangle(8, 8, 12, 12, false));
  const std::vector<int> ends{5, 10};
  float xi = 0, yi = 0, depth = 0;
  inptn(all.n(), all.x, all.y, 2, ends, xi, yi, depth);
  const PointList outer = testing::rectangle(0, 0, 20, 20, true);
  const PointList island = testing::rectangle(8, 8, 12, 12, false);
  EXPECT_NEAR(testing::distance_from(xi, yi, {outer, island}), depth, 1e-4);
  EXPECT_GT(depth, 4.0f);
  EXPECT_LE(depth, 4.6864f);
  EXPECT_FALSE(xi > 8 && xi < 12 && yi > 8 && yi < 12);
}

}  // namespace
}  // namespace geometry
