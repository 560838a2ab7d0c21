/*
 * Checks the plane geometry functions against tables of literal inputs and expected results. A
 * loop unpacks each row into the flat coordinate arguments, receives the results through
 * references and compares them, with a trace naming the row in several of the tables. Flags and
 * signs are mostly preset to values outside the valid answers, so a call that leaves its output
 * untouched fails. The offset test on a slanted segment has no table of results and instead
 * measures the output with distpl3 and triarea.
 */
#include "geometry/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"

namespace geometry {
namespace {

struct P2 {
  float x, y;
};

struct Segment {
  P2 a, b;
};

TEST(PlaneGeometry, SegmentsCrossingWithinTheirEndsAndTheMargin) {
  // The margin rows cross y = x with a line of slope -1. With x + y = 2.0024 they meet at (1.0012,
  // 1.0012), 0.0012 beyond the end (1, 1) in each coordinate and inside the margin of 0.002; the
  // next row overshoots by 0.0025 and is refused. Near 3.0e9 floats are 256 apart, so the steps of
  // 1024 and 2048 there are exact.
  const struct {
    const char* what;
    Segment s, t;
    int flag;
    // Compared only when the flag is 1, so rows expecting 0 leave it empty.
    P2 at;
  } cases[] = {
      {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, {1, 1}},
      {"common end", {{0, 0}, {1, 1}}, {{1, 1}, {3, 0}}, 1, {1, 1}},
      {"common end, second first", {{1, 1}, {3, 0}}, {{0, 0}, {1, 1}}, 1, {1, 1}},
      {"collinear overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 0, {}},
      {"parallel", {{0, 0}, {2, 2}}, {{0, 1}, {2, 3}}, 0, {}},
      {"apart", {{0, 0}, {1, 1}}, {{2, 0}, {3, -1}}, 0, {}},
      {"0.0012 beyond an end", {{0, 0}, {1, 1}}, {{0.0012f, 2.0012f}, {1.5012f, 0.5012f}}, 1, {1.0012f, 1.0012f}},
      {"0.0025 beyond an end", {{0, 0}, {1, 1}}, {{0.0025f, 2.0025f}, {1.5025f, 0.5025f}}, 0, {}},
      {"T junction", {{0, 0}, {4, 0}}, {{2, 0}, {2, 5}}, 1, {2, 0}},
      {"far from the origin", {{1.0e6f, 2.0e6f}, {1.0e6f + 2, 2.0e6f + 2}}, {{1.0e6f, 2.0e6f + 2}, {1.0e6f + 2, 2.0e6f}},
       1, {1.0e6f + 1, 2.0e6f + 1}},
      {"negative side", {{-6, -1}, {-2, -5}}, {{-6, -5}, {-2, -1}}, 1, {-4, -3}},
      // Beyond the integers the origin stays where it is; double still holds the products.
      {"beyond the integers", {{3.0e9f, 3.0e9f}, {3.0e9f + 2048, 3.0e9f + 2048}},
       {{3.0e9f, 3.0e9f + 2048}, {3.0e9f + 2048, 3.0e9f}}, 1, {3.0e9f + 1024, 3.0e9f + 1024}},
      {"beyond the integers, negative", {{-3.0e9f, -3.0e9f}, {-3.0e9f + 2048, -3.0e9f + 2048}},
       {{-3.0e9f, -3.0e9f + 2048}, {-3.0e9f + 2048, -3.0e9f}}, 1, {-3.0e9f + 1024, -3.0e9f + 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int flag = -1;
    P2 at{};
    interseg(flag, c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.t.a.x, c.t.a.y, c.t.b.x, c.t.b.y, at.x, at.y);
    // A wrong flag ends the whole test here, and the rows after it are not run.
    ASSERT_EQ(flag, c.flag);
    if (flag == 1) {
      EXPECT_FLOAT_EQ(at.x, c.at.x);
      EXPECT_FLOAT_EQ(at.y, c.at.y);
    }
  }
}

// Ends within 1e-7 of each other are one point: the one of the segment that
// starts further left, the second segment when both start at the same x.
TEST(PlaneGeometry, CoincidingEndsGiveTheEndOfTheLeftSegment) {
  // Below 1e-7, so the two ends count as one point, yet not 0, so the exact comparisons show which
  // of them was returned.
  const float near = 5.0e-8f;
  const struct {
    Segment s, t;
    P2 at;
  } cases[] = {
      {{{0, 0}, {1, 1}}, {{near, near}, {2, 0}}, {0, 0}},
      {{{near, near}, {2, 0}}, {{0, 0}, {1, 1}}, {0, 0}},
      {{{0, 0}, {1, 1}}, {{0, near}, {1, -1}}, {0, near}},
      {{{0, near}, {1, -1}}, {{0, 0}, {1, 1}}, {0, 0}},
  };
  for (const auto& c : cases) {
    int flag = 0;
    P2 at{};
    interseg(flag, c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.t.a.x, c.t.a.y, c.t.b.x, c.t.b.y, at.x, at.y);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

TEST(PlaneGeometry, SignedAreaAndTurns) {
  float a = 0.0f;
  triarea(0, 0, 1, 0, 0, 1, a);
  EXPECT_EQ(a, 0.5f);
  triarea(0, 0, 0, 1, 1, 0, a);
  EXPECT_EQ(a, -0.5f);
  triarea(0, 0, 1, 1, 3, 3, a);
  EXPECT_EQ(a, 0.0f);

  // The centre o is passed last. In the final row the product is 1 * 0 - 1e-6 * 2 = -2e-6, which
  // still has to give -1, since turnsign has no tolerance as segsign does.
  const struct {
    P2 p1, p2, o;
    int s;
  } turns[] = {{{1, 0}, {0, 1}, {0, 0}, 1},
               {{0, 1}, {1, 0}, {0, 0}, -1},
               {{2, 2}, {3, 3}, {1, 1}, 0},
               {{1, 1.0e-6f}, {2, 0}, {0, 0}, -1}};  // any cross product but 0 has a sign
  for (const auto& c : turns) {
    int s = 9;
    turnsign(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.o.x, c.o.y, s);
    EXPECT_EQ(s, c.s);
  }

  // (P2 - P1) x (P4 - P3), 0 below 1e-4.
  const struct {
    // With directions (1, 0) and (1, y4) the cross product is y4 itself, so the rows probe the
    // limit directly: 1e-4 still has a sign, 0.9e-4 does not.
    float y4;
    int s;
  } signs[] = {{1.0f, 1}, {1.0e-4f, 1}, {0.5e-4f, 0}, {0.0f, 0}, {-0.9e-4f, 0}, {-1.0e-4f, -1}, {-3.0f, -1}};
  for (const auto& c : signs) {
    SCOPED_TRACE(c.y4);
    int s = 9;
    segsign(0, 0, 1, 0, 0, 0, 1, c.y4, s);
    EXPECT_EQ(s, c.s);
  }
}

TEST(PlaneGeometry, PointDividingASegment) {
  const struct {
    // For k = 2 the point is ((0 + 2 * 4) / 3, (1 + 2 * 5) / 3) = (8/3, 11/3). A k of -2 divides
    // by -1 and lands outside the segment at (8, 9); -1.000005 is within 1e-5 of -1 and gives the
    // marker.
    float k;
    P2 at;
  } cases[] = {
      {1.0f, {2, 3}},  {0.0f, {0, 1}}, {2.0f, {8.0f / 3, 11.0f / 3}}, {-2.0f, {8, 9}},
      {-1.0f, {marker_value, marker_value}}, {-1.000005f, {marker_value, marker_value}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    P2 at{};
    ratiopt(0, 1, 4, 5, c.k, at.x, at.y);
    EXPECT_FLOAT_EQ(at.x, c.at.x);
    EXPECT_FLOAT_EQ(at.y, c.at.y);
  }
}

TEST(PlaneGeometry, OffsetSideDecidesOverTheSignOfTheDistance) {
  const struct {
    int side;
    float d;
    Segment o;
  } cases[] = {
      {1, 1.0f, {{0, 1}, {1, 1}}},    {-1, 1.0f, {{0, -1}, {1, -1}}}, {1, -1.0f, {{0, 1}, {1, 1}}},
      {-1, -1.0f, {{0, -1}, {1, -1}}}, {0, 1.0f, {{0, -1}, {1, -1}}},  {0, -1.0f, {{0, 1}, {1, 1}}},
      {1, 0.0f, {{0, 0}, {1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.d);
    Segment o{};
    offseg(c.side, 0, 0, 1, 0, c.d, o.a.x, o.a.y, o.b.x, o.b.y);
    EXPECT_FLOAT_EQ(o.a.x, c.o.a.x);
    EXPECT_FLOAT_EQ(o.a.y, c.o.a.y);
    EXPECT_FLOAT_EQ(o.b.x, c.o.b.x);
    EXPECT_FLOAT_EQ(o.b.y, c.o.b.y);
  }

  Segment o{};
  // The ends are about 1e-6 apart, under the least length of 1e-5, so there is no direction to
  // offset along.
  offseg(1, 2, 2, 2, 2.000001f, 1.0f, o.a.x, o.a.y, o.b.x, o.b.y);
  for (float v : {o.a.x, o.a.y, o.b.x, o.b.y}) EXPECT_EQ(v, marker_value);
}

// The offset of a slanted segment is parallel to it, |d| away on the side
// asked for.
TEST(PlaneGeometry, OffsetKeepsDirectionAndDistance) {
  const Segment s{{-3.5f, 1.25f}, {2.0f, 7.5f}};
  // Side 0 is left out because there the sign of d picks the direction, which would break the area
  // check below.
  for (int side : {1, -1}) {
    for (float d : {0.3f, -2.5f}) {
      Segment o{};
      offseg(side, s.a.x, s.a.y, s.b.x, s.b.y, d, o.a.x, o.a.y, o.b.x, o.b.y);
      float gap1 = 0, gap2 = 0, area = 0;
      distpl3(o.a.x, o.a.y, 0, s.a.x, s.a.y, 0, s.b.x, s.b.y, 0, gap1);
      distpl3(o.b.x, o.b.y, 0, s.a.x, s.a.y, 0, s.b.x, s.b.y, 0, gap2);
      EXPECT_NEAR(gap1, std::fabs(d), 1e-5f);
      EXPECT_NEAR(gap2, std::fabs(d), 1e-5f);
      // Equal differences between the ends mean the same direction and the same length.
      EXPECT_NEAR(o.b.x - o.a.x, s.b.x - s.a.x, 1e-5f);
      EXPECT_NEAR(o.b.y - o.a.y, s.b.y - s.a.y, 1e-5f);
      triarea(s.a.x, s.a.y, s.b.x, s.b.y, o.a.x, o.a.y, area);
      // The area is positive when the offset start lies left of the segment, so multiplying by
      // side makes both sides positive.
      EXPECT_GT(side * area, 0.0f);
    }
  }
}

TEST(PlaneGeometry, SegmentsNearEachOther) {
  const struct {
    const char* what;
    Segment s, t;
    // The limit is strict: a gap of 0.5 fails d = 0.5. The ends (1, 0) and (1.1, 0.1) are 0.1414
    // apart in a straight line, which lies between the d of 0.14 and 0.15; |dx| + |dy| would be
    // 0.2 and fail both.
    float d;
    int flag;
  } cases[] = {
      {"parallel 0.5 apart", {{0, 0}, {1, 0}}, {{0, 0.5f}, {1, 0.5f}}, 0.6f, 1},
      {"parallel 0.5 apart, d 0.5", {{0, 0}, {1, 0}}, {{0, 0.5f}, {1, 0.5f}}, 0.5f, 0},
      {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 0.01f, 1},
      {"end to end", {{0, 0}, {1, 0}}, {{1.1f, 0}, {2, 0}}, 0.2f, 1},
      {"end to end, boxes apart", {{0, 0}, {1, 0}}, {{1.1f, 0}, {2, 0}}, 0.05f, 0},
      {"ends of an angle", {{0, 0}, {1, 0}}, {{1.1f, 0.1f}, {2, 2}}, 0.15f, 1},
      {"ends of an angle, d smaller", {{0, 0}, {1, 0}}, {{1.1f, 0.1f}, {2, 2}}, 0.14f, 0},
      // The foot of (1.2, 0.8) on y = x lies 0.283 away, but 0.4 in |dx| + |dy|.
      {"foot, coordinate distances", {{0, 0}, {2, 2}}, {{1.2f, 0.8f}, {3, -1}}, 0.3f, 0},
      {"foot, coordinate distances, d 0.41", {{0, 0}, {2, 2}}, {{1.2f, 0.8f}, {3, -1}}, 0.41f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int flag = -1;
    segnear(c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.t.a.x, c.t.a.y, c.t.b.x, c.t.b.y, c.d, flag);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST(PlaneGeometry, ExtendsASegmentBeyondAnEnd) {
  const struct {
    Segment s;
    // The segment has length 5, so d = 10 steps by 10/5 * (3, 4) = (6, 8), giving (-5, -7) before
    // the first end and (10, 13) after the second. A negative d counts as short and returns the
    // end instead of moving inward.
    float d;
    int end;
    P2 at;
  } cases[] = {
      {{{1, 1}, {4, 5}}, 10.0f, 1, {-5, -7}},
      {{{1, 1}, {4, 5}}, 10.0f, 2, {10, 13}},
      {{{1, 1}, {4, 5}}, 5.0f, 7, {7, 9}},        // any end but 1 is the second
      {{{1, 1}, {4, 5}}, 0.9e-5f, 2, {4, 5}},     // that end itself
      {{{1, 1}, {4, 5}}, -3.0f, 1, {1, 1}},
      {{{2, 2}, {2, 2}}, 0.0f, 1, {2, 2}},        // a short d wins over a null segment
      {{{2, 2}, {2, 2}}, 1.0f, 1, {marker_value, marker_value}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.end);
    P2 at{};
    extseg(c.s.a.x, c.s.a.y, c.s.b.x, c.s.b.y, c.d, c.end, at.x, at.y);
    EXPECT_FLOAT_EQ(at.x, c.at.x);
    EXPECT_FLOAT_EQ(at.y, c.at.y);
  }
}

}  // namespace
}  // namespace geometry
