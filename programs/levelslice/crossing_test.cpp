/*
 * Checks how a section segment meets a level: the kind of crossing, the small raise that keeps a
 * point off the level, and the interpolated point with its steep mark. Tables of literal cases
 * drive the first and the last, and a trace message names the failing inputs.
 */
#include "programs/levelslice/crossing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace levelslice {
namespace {

// Both comparisons with the level are strict, so a segment that only ends on it, such as 1 to 3
// with level 3, gives none.
TEST(Crossing, KindFollowsTheOrderOfThePoints) {
  const struct {
    float z0, z1, level;
    CrossingKind kind;
  } cases[] = {
      {1.0f, 3.0f, 2.0f, CrossingKind::rising},  {3.0f, 1.0f, 2.0f, CrossingKind::falling},
      {1.0f, 3.0f, 3.0f, CrossingKind::none},    {1.0f, 3.0f, 1.0f, CrossingKind::none},
      {2.0f, 2.0f, 2.0f, CrossingKind::none},    {1.0f, 3.0f, 4.0f, CrossingKind::none},
      {1.0f, std::nanf(""), 2.0f, CrossingKind::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z0 << " " << c.z1 << " " << c.level);
    EXPECT_EQ(crossing_kind(c.z0, c.z1, c.level), c.kind);
  }
}

// Floats near 40000 lie 1/256 apart; 0.001 is less than half of that, so the sum rounds back.
TEST(Crossing, PointAtTheLevelIsRaised) {
  EXPECT_EQ(raise_at_level(5.0f, 5.0f), 5.0f + 0.001f);
  EXPECT_EQ(raise_at_level(5.0f, 4.0f), 5.0f);
  // Far from zero the raise is lost to rounding: the point stays at the level.
  EXPECT_EQ(raise_at_level(40000.0f, 40000.0f), 40000.0f);
}

// In the falling case u is (1 - 4) / -4 = 0.75, so y is 0.75 * 2 = 1.5; the slope is -2 and its
// absolute value is compared with tan45.
TEST(Crossing, InterpolatesLinearlyAndMarksSteepSlopes) {
  const float tan45 = 1.0f;
  const struct {
    float x0, y0, z0, x1, y1, z1, level;
    float x, y;
    int attribute;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 2.0f, 1.0f, 2.0f, 0.0f, 0},   // slope 0.5 along x
      {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.5f, 0.75f, 0.0f, 1},  // slope 2
      {0.0f, 0.0f, 4.0f, 0.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.5f, 1},   // along y, falling, slope -2
      {0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 1.0f, 0.0f, 1.0f, 1},   // slope exactly 1 is steep
      {3.0f, 3.0f, 0.0f, 3.0f, 3.0f, 1.0f, 0.5f, 3.0f, 3.0f, 1},   // a vertical step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << " " << c.z0 << " -> " << c.x1 << " " << c.z1);
    const CrossingPoint p = crosspt(c.x0, c.y0, c.z0, c.x1, c.y1, c.z1, c.level, tan45);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
    EXPECT_EQ(p.attribute, c.attribute);
  }
}

}  // namespace
}  // namespace levelslice
