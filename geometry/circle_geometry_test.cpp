/*
 * Checks the circle routines against tables of hand-computed cases, one table per routine. Each
 * loop names its case with SCOPED_TRACE, calls the routine and compares the outputs within float
 * tolerance. The tables pair ordinary crossings with the limits: tangency, equal points, zero or
 * negative radii and shapes that do not meet. The arc test also measures its centres with dist3d,
 * which checks them without a precomputed answer.
 */
#include "geometry/circle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"

namespace geometry {
namespace {

struct P2 {
  float x, y;
};

TEST(CircleGeometry, ChordAtADepth) {
  const struct {
    float r, h, w;
  } cases[] = {{1.0f, 1.0f, 2.0f},  {1.0f, 0.0f, 0.0f},  {2.0f, 0.5f, 4.0f * std::sqrt(0.4375f)},
               {2.0f, 3.5f, 4.0f * std::sqrt(0.4375f)}, {0.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f},
               // Deeper than the circle, or above its rim: no chord.
               {1.0f, 3.0f, 0.0f}, {1.0f, -0.5f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.h);
    // Starting from -1 shows that a chord of 0 was really written.
    float w = -1.0f;
    chordlen(c.r, c.h, w);
    EXPECT_FLOAT_EQ(w, c.w);
  }
}

// For x = 3 the half chord is sqrt(25 - 9) = 4 about cy = 0. For x = -4 the line lies 5 from cx =
// 1, so the root is 0 and both results equal cy.
TEST(CircleGeometry, CrossingsWithAnAxisParallelLine) {
  const struct {
    int kind;
    float r, cx, cy, q, o1, o2;
  } cases[] = {
      {1, 5.0f, 0.0f, 0.0f, 3.0f, 4.0f, -4.0f},   // x = 3
      {1, 5.0f, 1.0f, 2.0f, -4.0f, 2.0f, 2.0f},   // tangent
      {2, 5.0f, 1.0f, 2.0f, 5.0f, 5.0f, -3.0f},   // y = 5
      {0, 5.0f, 1.0f, 2.0f, -1.0f, 5.0f, -3.0f},  // any other kind is y = q
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.q);
    float o1 = 0, o2 = 0;
    circline(c.kind, c.r, c.cx, c.cy, c.q, o1, o2);
    EXPECT_FLOAT_EQ(o1, c.o1);
    EXPECT_FLOAT_EQ(o2, c.o2);
  }
}

// The points (0, 0) and (2, 0) lie 2 apart, so r = sqrt(2) puts the centre sqrt(2 - 1) = 1 off the
// midpoint. With r = 0.5 the term under the root is 0.25 - 1, which is clamped to 0 and leaves the
// midpoint.
TEST(CircleGeometry, CentreOfAnArcThroughTwoPoints) {
  const float root2 = std::sqrt(2.0f);
  const struct {
    P2 p1, p2;
    float r;
    P2 centre;
  } cases[] = {
      {{0, 0}, {2, 0}, root2, {1, 1}},    // on the left of P1 to P2
      {{0, 0}, {2, 0}, -root2, {1, -1}},  // on the right
      {{2, 0}, {0, 0}, root2, {1, -1}},
      {{0, 0}, {2, 0}, 1.0f, {1, 0}},     // half a circle
      {{0, 0}, {2, 0}, 0.5f, {1, 0}},     // too far apart: the midpoint
      {{1, 1}, {1, 1}, 3.0f, {marker_value, marker_value}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    P2 centre{};
    arccentre(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.r, centre.x, centre.y);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-6f);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-6f);
  }

  // The centre lies |r| from both points.
  const P2 p1{-2.5f, 3.0f}, p2{1.5f, 0.25f};
  // The points are about 4.85 apart, so even the smallest radius, 2.5, spans them and the midpoint
  // fallback stays out of play. The tolerance grows with the radius.
  for (float r : {2.5f, -2.5f, 7.0f, -40.0f}) {
    P2 centre{};
    arccentre(p1.x, p1.y, p2.x, p2.y, r, centre.x, centre.y);
    float d1 = 0, d2 = 0;
    dist3d(centre.x, centre.y, 0, p1.x, p1.y, 0, d1);
    dist3d(centre.x, centre.y, 0, p2.x, p2.y, 0, d2);
    EXPECT_NEAR(d1, std::fabs(r), 1e-4f * std::fabs(r));
    EXPECT_NEAR(d2, std::fabs(r), 1e-4f * std::fabs(r));
  }
}

// In the first case d = 8 gives a cosine of 64 / 80 = 0.8 and a sine of 0.6, negated because r1 >=
// 0, so A is (4, -3). The concentric and zero-radius cases pass the meeting test and are stopped
// only by the zero product of radius and distance.
TEST(CircleGeometry, CrossingsOfTwoCircles) {
  const P2 none{marker_value, marker_value};
  const struct {
    const char* what;
    P2 c1;
    float r1;
    P2 c2;
    float r2;
    P2 a, b;
  } cases[] = {
      {"two crossings", {0, 0}, 5.0f, {8, 0}, 5.0f, {4, -3}, {4, 3}},
      {"negative first radius", {0, 0}, -5.0f, {8, 0}, 5.0f, {4, 3}, {4, -3}},
      {"negative second radius", {0, 0}, 5.0f, {8, 0}, -5.0f, {4, -3}, {4, 3}},
      {"touching outside", {0, 0}, 1.0f, {2, 0}, 1.0f, {1, 0}, {1, 0}},
      {"touching inside", {0, 0}, 3.0f, {1, 0}, 2.0f, {3, 0}, {3, 0}},
      {"apart", {0, 0}, 1.0f, {5, 0}, 1.0f, none, none},
      {"one inside the other", {0, 0}, 5.0f, {1, 0}, 1.0f, none, none},
      {"concentric", {3, 3}, 2.0f, {3, 3}, 2.0f, none, none},
      {"first radius 0", {0, 0}, 0.0f, {1, 0}, 1.0f, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    P2 a{}, b{};
    circint(c.c1.x, c.c1.y, c.r1, c.c2.x, c.c2.y, c.r2, a.x, a.y, b.x, b.y);
    EXPECT_NEAR(a.x, c.a.x, 1e-5f);
    EXPECT_NEAR(a.y, c.a.y, 1e-5f);
    EXPECT_NEAR(b.x, c.b.x, 1e-5f);
    EXPECT_NEAR(b.y, c.b.y, 1e-5f);
  }
}

// The band has half-width 1. A segment starting at x = 0.5 has its rectangle begin there, so the
// line x = 0 misses all four sides and meets only the end circle, at y = +-sqrt(1 - 0.25). The
// expected order is also checked: side hits come first, then the + root before the - root.
TEST(CircleGeometry, AxisParallelSegmentAcrossTheBandOfASegment) {
  const struct {
    const char* what;
    P2 s1, s2, t1, t2;
    std::vector<P2> points;
  } cases[] = {
      {"across both long sides", {0, -5}, {0, 5}, {-3, 0}, {3, 0}, {{0, 1}, {0, -1}}},
      {"past the round end", {0, -5}, {0, 5}, {0.5f, 0}, {6, 0}, {{0, std::sqrt(0.75f)}, {0, -std::sqrt(0.75f)}}},
      {"horizontal, past the round end", {-5, 0}, {5, 0}, {0, 0.5f}, {0, 6},
       {{std::sqrt(0.75f), 0}, {-std::sqrt(0.75f), 0}}},
      // The crossings of the end circle count whether on the segment or not.
      {"circle crossings off the segment", {0, 5}, {0, 6}, {0.5f, 0}, {6, 0},
       {{0, std::sqrt(0.75f)}, {0, -std::sqrt(0.75f)}}},
      {"oblique segment", {0, 0}, {1, 1}, {-3, 0}, {3, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int count = -1;
    // The stale count and elements show that capsint resets its outputs even when it finds
    // nothing, as for the oblique segment.
    std::vector<float> xo{7}, yo{7};
    capsint(1.0f, c.s1.x, c.s1.y, c.s2.x, c.s2.y, c.t1.x, c.t1.y, c.t2.x, c.t2.y, count, xo, yo);
    ASSERT_EQ(count, static_cast<int>(c.points.size()));
    // A size mismatch ends the test here, before the loop can index past the end of xo.
    ASSERT_EQ(xo.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(xo[i], c.points[i].x, 1e-5f) << i;
      EXPECT_NEAR(yo[i], c.points[i].y, 1e-5f) << i;
    }
  }
}

}  // namespace
}  // namespace geometry
