#include "geometry/arc_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace geometry {
namespace {

struct Arc {
  std::vector<float> x, y;
  int k = -1;
};

Arc arc(float tol, float xc, float yc, float r, float x1, float y1, float x2, float y2) {
  Arc a;
  arcpts(tol, xc, yc, r, x1, y1, x2, y2, a.k, a.x, a.y);
  EXPECT_EQ(a.k, static_cast<int>(a.x.size()));
  return a;
}

TEST(ArcPoints, QuarterArcFromTheCircleGrid) {
  const Arc a = arc(0.01f, 0, 0, 10, 10, 0, 0, 10);
  ASSERT_EQ(a.k, 20);
  EXPECT_EQ(a.x.front(), 10.0f);
  EXPECT_EQ(a.y.front(), 0.0f);
  EXPECT_EQ(a.x.back(), 0.0f);
  EXPECT_EQ(a.y.back(), 10.0f);
  // The circle points run at steps of 2 acos(0.999) from angle 0, the first one on P1.
  const double step = 2.0 * std::acos(0.999);
  for (int i = 1; i <= 18; ++i) {
    SCOPED_TRACE(i);
    const double angle = std::atan2(a.y[static_cast<std::size_t>(i)], a.x[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(angle, (i - 1) * step, 1e-5);
    EXPECT_NEAR(std::hypot(a.x[static_cast<std::size_t>(i)], a.y[static_cast<std::size_t>(i)]), 10.0, 1e-4);
  }
  EXPECT_NEAR(std::atan2(a.y[18], a.x[18]), 1.52, 0.01);
}

TEST(ArcPoints, ClockwiseArcRunsFromP1) {
  // The grid runs down from a full turn, so its points differ from those
  // of the counter-clockwise arc; they still go from P1 to P2 in order.
  const Arc a = arc(0.01f, 0, 0, 10, 0, 10, 10, 0);
  ASSERT_GE(a.k, 19);
  EXPECT_EQ(a.x.front(), 0.0f);
  EXPECT_EQ(a.x.back(), 10.0f);
  double previous = M_PI / 2 + 1e-6;
  for (int i = 1; i < a.k - 1; ++i) {
    SCOPED_TRACE(i);
    const auto j = static_cast<std::size_t>(i);
    const double angle = std::atan2(a.y[j], a.x[j]);
    EXPECT_LT(angle, previous);
    EXPECT_GE(angle, -1e-6);
    EXPECT_NEAR(std::hypot(a.x[j], a.y[j]), 10.0, 1e-4);
    previous = angle;
  }
}

TEST(ArcPoints, EndsAloneWithoutATurn) {
  const struct {
    float xc, yc, r;
  } cases[] = {{5, 0, 5}, {0, 0, 0}};  // centre on the line P1P2; no radius
  for (const auto& c : cases) {
    const Arc a = arc(0.01f, c.xc, c.yc, c.r, 0, 0, 10, 0);
    EXPECT_EQ(a.x, (std::vector<float>{0, 10}));
    EXPECT_EQ(a.y, (std::vector<float>{0, 0}));
  }
}

TEST(ArcPoints, RadiusBelowTheToleranceLowersIt) {
  float tol = 0.01f;
  int k = 0;
  std::vector<float> x, y;
  arcpts(tol, 0, 0, 0.005f, 0.005f, 0, 0, 0.005f, k, x, y);
  EXPECT_EQ(tol, 0.005f);
  // A step of 2 acos(0) = pi: of the grid points 0, pi and a full turn
  // the two on P1 lie on the quarter.
  EXPECT_EQ(k, 4);
}

TEST(ArcPoints, TangentArcTowardAThirdPoint) {
  int k = 0, err = -1;
  float r = 0.0f;
  std::vector<float> x, y, z;
  arc3pts(0, 0, 0, 10, 0, 0, 4, 4, 0, k, x, y, z, r, err);
  ASSERT_EQ(err, 0);
  // The circle through P3 tangent to P1P2 at P1: r = (16 + 16) / 8 = 4, raised to a + 0.5.
  EXPECT_FLOAT_EQ(r, 4.5f);
  ASSERT_GE(k, 10);
  ASSERT_LE(k, 11);
  for (int i = 0; i < k; ++i) {
    SCOPED_TRACE(i);
    const auto j = static_cast<std::size_t>(i);
    EXPECT_NEAR(std::hypot(x[j], y[j] - 4.5), 4.5, 1e-4);
    EXPECT_EQ(z[j], 0.0f);
  }
  // From level with P3 back toward P1 in steps of a tenth; with 32-bit
  // steps the tenth step may fall just short of the count.
  EXPECT_NEAR(x[0], 4.0f, 1e-6);
  for (int i = 1; i < k; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], 4.0f - 0.4f * i, 1e-5);
}

TEST(ArcPoints, TangentArcRefusesDegeneratePoints) {
  const struct {
    const char* name;
    float x2, y2, x3, y3;
  } cases[] = {{"P1 = P2", 0, 0, 4, 4}, {"on one line", 10, 0, 4, 0}, {"level with P1", 10, 0, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int k = 0, err = 0;
    float r = -7.0f;
    std::vector<float> x, y, z;
    arc3pts(0, 0, 0, c.x2, c.y2, 0, c.x3, c.y3, 0, k, x, y, z, r, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(x, std::vector<float>{0.0f});
    EXPECT_EQ(r, -7.0f);
  }
}

}  // namespace
}  // namespace geometry
