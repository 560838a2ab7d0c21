#include "programs/levelcorners/corner_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "programs/levelcorners/contour_test_support.h"

namespace levelcorners {
namespace {

using testing::Contour;

constexpr PlanePoint none{no_block_point, no_block_point};

// A polyline from the origin along +x whose vertex k turns left by
// turns[k - 1], each side of the given length.
Contour turning(const std::vector<double>& turns, double side = 1.0) {
  Contour c;
  double x = 0, y = 0, heading = 0;
  c.push(x, y);
  for (std::size_t k = 0; k <= turns.size(); ++k) {
    x += side * std::cos(heading);
    y += side * std::sin(heading);
    c.push(x, y);
    if (k < turns.size()) heading += turns[k];
  }
  return c;
}

PlanePoint point(const Contour& c, int i) { return {c.x[static_cast<std::size_t>(i - 1)], c.y[static_cast<std::size_t>(i - 1)]}; }

BlockPoints classify(const Contour& c) { return classblk(c.count(), c.x, c.y); }

TEST(CircleRadius, ThroughThreePoints) {
  EXPECT_FLOAT_EQ(circrad({0, 0}, {2, 0}, {0, 2}), std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(circrad({100.5f, 200}, {101.5f, 201}, {100.5f, 202}), 1.0f);
  EXPECT_EQ(circrad({0, 0}, {1, 1}, {3, 3}), 99999.0f);
}

TEST(BlockClassification, ThreePointsTurningLeftGiveOneCornerPoint) {
  const Contour c = turning({0.6});
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, point(c, 2));
  EXPECT_EQ(p.c2, none);
  EXPECT_EQ(p.s1, none);
}

TEST(BlockClassification, ThreePointsTurningLessThanTheirThresholdGiveASinglePoint) {
  const Contour c = turning({0.45});  // below 0.52, above 0.087
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, none);
  EXPECT_EQ(p.s1, point(c, 2));
}

TEST(BlockClassification, TwoTurnsThatAddUpToARadianAreTwoCornerPoints) {
  const Contour c = testing::contour_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}});  // three sides of a square
  const BlockPoints p = classify(c);
  // The later of two equal turns is taken first.
  EXPECT_EQ(p.c1, point(c, 3));
  EXPECT_EQ(p.c2, point(c, 2));
  EXPECT_EQ(p.s1, none);
}

TEST(BlockClassification, TwoSmallTurnsAreOneSinglePoint) {
  const Contour c = turning({0.41, 0.0, 0.4});
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, none);
  EXPECT_EQ(p.c2, none);
  EXPECT_EQ(p.s1, point(c, 2));
}

TEST(BlockClassification, RightTurnsAndGentleTurnsGiveNothing) {
  for (const Contour& c : {turning({-0.8, -0.8}), turning({0.05, 0.08, 0.02})}) {
    const BlockPoints p = classify(c);
    EXPECT_EQ(p.c1, none);
    EXPECT_EQ(p.s1, none);
  }
}

TEST(BlockClassification, LargeBlockGivesItsSharpestTurnAsASinglePoint) {
  const Contour c = turning({0.1, 0.2, 0.9, 0.1, 0.2, 0.1});  // eight points
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, none);
  EXPECT_EQ(p.s1, point(c, 4));
}

// Five points whose vertex 3 turns left by 1.2 next to a side of 0.01,
// vertex 2 by `gentle`.
Contour short_side_block(double gentle) {
  Contour c = turning({gentle});
  const double h = gentle + 1.2;
  c.push(c.x.back() + 0.01 * std::cos(h), c.y.back() + 0.01 * std::sin(h));
  c.push(c.x.back() + std::cos(h), c.y.back() + std::sin(h));
  return c;
}

TEST(BlockClassification, VertexNextToAShortSideCountsOnlyInTheSecondScan) {
  // The first scan passes over vertex 3; a turn above 0.087 elsewhere
  // calls for the second scan, which takes it.
  const Contour c = short_side_block(0.2);
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, point(c, 3));
  EXPECT_EQ(p.s1, none);
  const BlockPoints q = classify(short_side_block(0.0));
  EXPECT_EQ(q.c1, none);
  EXPECT_EQ(q.s1, none);
}

TEST(BlockClassification, SmallRegularArcIsARoundedCorner) {
  // Ten points on a circle of radius 0.5: no corner point, and the
  // sharpest turn is the single point.
  Contour c;
  for (int k = 0; k < 10; ++k) c.push(0.5 * std::cos(0.3 * k), 0.5 * std::sin(0.3 * k));
  EXPECT_EQ(meancirc(c.count(), c.x, c.y), 0.0f);
  const BlockPoints p = classify(c);
  EXPECT_EQ(p.c1, none);
  EXPECT_TRUE(block_point_set(p.s1));

  // Four points give too few circles to call the arc regular.
  Contour few;
  for (int k = 0; k < 4; ++k) few.push(0.5 * std::cos(0.6 * k), 0.5 * std::sin(0.6 * k));
  EXPECT_NEAR(meancirc(few.count(), few.x, few.y), 0.5f, 1e-4);
}

TEST(MeanRadius, NoMeasureWithoutTwoSmallCircles) {
  const Contour line = testing::contour_of({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  EXPECT_EQ(meancirc(line.count(), line.x, line.y), 99999.0f);
  const Contour wide = turning({0.1, 0.1}, 5.0);  // circles of radius 50
  EXPECT_EQ(meancirc(wide.count(), wide.x, wide.y), 99999.0f);
}

}  // namespace
}  // namespace levelcorners
