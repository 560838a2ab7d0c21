#include "programs/levelcorners/corner_blocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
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

// The mean radius as it was first taken: every triple in order until the
// samples are complete.
float meancirc_of_every_triple(int n, std::span<const float> x, std::span<const float> y) {
  std::vector<float> samples;
  for (int i = 1; i <= n && samples.size() < 91; ++i)
    for (int j = i + 1; j <= n && samples.size() < 91; ++j)
      for (int k = j + 1; k <= n && samples.size() < 91; ++k) {
        const auto a = static_cast<std::size_t>(i - 1), b = static_cast<std::size_t>(j - 1),
                   c = static_cast<std::size_t>(k - 1);
        const float r = circrad({x[a], y[a]}, {x[b], y[b]}, {x[c], y[c]});
        if (r < 99990.0f) samples.push_back(r);
      }
  if (samples.size() < 2) return 99999.0f;
  float sum = 0.0f;
  int m = 0;
  for (const float r : samples)
    if (r < 1.0f) sum = static_cast<float>(static_cast<double>(sum) + r), ++m;
  if (m == 0) return 99999.0f;
  const float mean = static_cast<float>(static_cast<double>(sum) / m);
  if (n < 4 || m < 9) return mean;
  int agreeing = 0;
  for (const float r : samples)
    if (std::fabs(static_cast<double>(r) - mean) < 0.1f) ++agreeing;
  return agreeing > 0.5 * m && agreeing > 3 ? 0.0f : mean;
}

// Random blocks: points along a line in any direction, anywhere, close or
// wide apart, some with a little noise across the line (round the
// collinearity tolerance) or a bend at the end; small arcs; scattered
// points; repeated points.
Contour random_block(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int kind = std::uniform_int_distribution<int>(0, 5)(random);
  const int n = std::uniform_int_distribution<int>(0, 45)(random);
  const double ox = (unit(random) - 0.5) * std::pow(10.0, std::uniform_int_distribution<int>(0, 4)(random));
  const double oy = (unit(random) - 0.5) * std::pow(10.0, std::uniform_int_distribution<int>(0, 4)(random));
  const double heading = kind == 0 ? 0.0 : unit(random) * 6.3;
  const double step = std::pow(10.0, -3.0 + 2.5 * unit(random));
  const double noise = kind <= 2 ? std::pow(10.0, -9.0 + 4.0 * unit(random)) : 0.0;
  Contour c;
  for (int k = 0; k < n; ++k) {
    double along = step * k, across = noise * (unit(random) - 0.5);
    if (kind == 2 && k > n - 3) across += step * (k - n + 3);
    if (kind == 3) {
      const double r = 0.2 + unit(random) * 1.3;
      c.push(ox + r * std::cos(0.2 * k), oy + r * std::sin(0.2 * k));
      continue;
    }
    if (kind == 4) along = unit(random) * 3.0, across = unit(random) * 3.0;
    if (kind == 5) along = step * (k / 4), across = 0.0;
    c.push(ox + along * std::cos(heading) - across * std::sin(heading),
           oy + along * std::sin(heading) + across * std::cos(heading));
  }
  return c;
}

TEST(MeanRadius, EqualsTheMeanOverEveryTripleInOrder) {
  std::mt19937 random(15);
  for (int round = 0; round < 3000; ++round) {
    Contour c = random_block(random);
    if (round % 97 == 0 && c.count() > 3) c.x[2] = std::numeric_limits<float>::quiet_NaN();
    if (round % 89 == 0 && c.count() > 3) c.y[1] = std::numeric_limits<float>::infinity();
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << c.count() << " points");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(meancirc(c.count(), c.x, c.y)),
              std::bit_cast<std::uint32_t>(meancirc_of_every_triple(c.count(), c.x, c.y)));
  }
}

}  // namespace
}  // namespace levelcorners
