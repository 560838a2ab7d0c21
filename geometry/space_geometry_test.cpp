/*
 * Checks the point, line, segment and determinant routines against results worked out by hand.
 * Most tests walk a table of inputs and expected values, pass each point as loose coordinates and
 * receive the result through reference arguments. Degenerate inputs expect marker_value, or flag 0
 * from footseg. The subdivision test judges its points with dist3d and distpl3, so it relies on
 * the first test holding.
 */
#include "geometry/space_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/marker.h"

namespace geometry {
namespace {

struct P3 {
  float x, y, z;
};

constexpr float half_pi = static_cast<float>(std::numbers::pi / 2);

TEST(SpaceGeometry, DistancesOfPointsAndLines) {
  // A distance cannot be negative, so -1 shows up if dist3d leaves d unwritten.
  float d = -1.0f;
  // The differences are 1, 2 and 2, and sqrt(1 + 4 + 4) is exactly 3, which allows the exact
  // comparison.
  dist3d(1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 3.0f, d);
  EXPECT_EQ(d, 3.0f);
  // Coincident points are an ordinary case here: the distance is 0, not marker_value.
  dist3d(5.0f, -2.0f, 0.5f, 5.0f, -2.0f, 0.5f, d);
  EXPECT_EQ(d, 0.0f);

  // distpl3 measures from the line, not from the segment.
  const struct {
    P3 p, a, b;
    float d;
  } lines[] = {
      {{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1.0f},
      {{7, 0, 3}, {0, 0, 0}, {2, 0, 0}, 3.0f},
      {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 0.0f},
      {{1, 2, 3}, {4, 4, 4}, {4, 4, 4}, marker_value},
  };
  // In the second row the foot lies at x = 7, past B at x = 2. The line gives 3, where a distance
  // to the segment would be sqrt(25 + 9), about 5.83.
  for (const auto& c : lines) {
    SCOPED_TRACE(c.p.x);
    distpl3(c.p.x, c.p.y, c.p.z, c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, d);
    EXPECT_FLOAT_EQ(d, c.d);
  }

  const struct {
    P3 p1, p2, p3, p4;
    float d;
  } pairs[] = {
      {{0, 0, 0}, {1, 0, 0}, {5, 0, 2}, {5, 1, 2}, 2.0f},   // skew, 2 apart
      {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, 0.0f},   // crossing
      {{0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {-2, 3, 0}, marker_value},  // parallel
      {{0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {1, 3, 0}, marker_value},   // a null direction
  };
  // In the skew row u x v = (0, 0, 1) and P1 - P3 = (-5, 0, -2), so the distance is 2 / 1. A null
  // direction makes u x v zero just as parallel lines do, hence the same marker.
  for (const auto& c : pairs) {
    linedist(c.p1.x, c.p1.y, c.p1.z, c.p2.x, c.p2.y, c.p2.z, c.p3.x, c.p3.y, c.p3.z, c.p4.x, c.p4.y, c.p4.z, d);
    EXPECT_FLOAT_EQ(d, c.d);
  }
}

TEST(SpaceGeometry, FootOnASegmentOnlyBetweenItsEnds) {
  // The first row gives t = (1 * 4) / 16 = 0.25 and F = (1, 0, 0). In the sixth, P - A = (-2, -1,
  // -1) and B - A = (2, 1, 0) give t = -5 / 5 = -1, so F holds B - A. The last two rows lie on
  // either side of the 1e-7 limit on the squared length.
  const struct {
    P3 p, a, b;
    int flag;
    P3 f;
  } cases[] = {
      {{1, 5, 0}, {0, 0, 0}, {4, 0, 0}, 1, {1, 0, 0}},
      {{0, 3, 3}, {0, 0, 0}, {4, 0, 0}, 1, {0, 0, 0}},         // t = 0 belongs to the segment
      {{4, -1, 0}, {0, 0, 0}, {4, 0, 0}, 1, {4, 0, 0}},        // t = 1 too
      {{2, 2, 2}, {0, 0, 0}, {0, 0, 4}, 1, {0, 0, 2}},
      {{5, 1, 0}, {0, 0, 0}, {4, 0, 0}, 0, {4, 0, 0}},         // beyond B: F holds B - A
      {{-1, 0, 0}, {1, 1, 1}, {3, 2, 1}, 0, {2, 1, 0}},        // before A
      {{2, 2, 2}, {1, 2, 3}, {1, 2, 3}, 0, {0, 0, 0}},         // A = B
      {{0, 0, 0}, {0, 0, 0}, {3e-4f, 0, 0}, 0, {3e-4f, 0, 0}}, // |B - A|^2 = 9e-8
      {{0, 0, 0}, {0, 0, 0}, {4e-4f, 0, 0}, 1, {0, 0, 0}},     // 1.6e-7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << " " << c.b.x);
    // Neither -1 nor -7 is an expected result, so an output that footseg leaves unwritten fails
    // the comparison, also when the flag is 0.
    int flag = -1;
    P3 f{-7, -7, -7};
    footseg(flag, c.p.x, c.p.y, c.p.z, c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, f.x, f.y, f.z);
    EXPECT_EQ(flag, c.flag);
    EXPECT_FLOAT_EQ(f.x, c.f.x);
    EXPECT_FLOAT_EQ(f.y, c.f.y);
    EXPECT_FLOAT_EQ(f.z, c.f.z);
  }
}

TEST(SpaceGeometry, AngleBetweenDirectionsIsUnoriented) {
  // The fifth row has directions (1, 0, 0) and (-1, 1, 0), which are 3 pi / 4 apart when oriented;
  // folding into 0 to pi/2 gives pi / 4.
  const struct {
    P3 a, b, c, d;
    float angle;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 7, 5}, half_pi},
      {{0, 0, 0}, {1, 0, 0}, {3, 3, 0}, {1, 3, 0}, 0.0f},  // opposite directions
      {{0, 0, 0}, {2, 2, 0}, {1, 0, 0}, {2, 1, 0}, 0.0f},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}, static_cast<float>(std::numbers::pi / 4)},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 1, 0}, static_cast<float>(std::numbers::pi / 4)},
      {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, marker_value},  // null AB
      {{0, 0, 0}, {1, 0, 0}, {2, 2, 2}, {2, 2, 2}, marker_value},  // null CD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    float angle = -1.0f;
    angvec(c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, c.c.x, c.c.y, c.c.z, c.d.x, c.d.y, c.d.z, angle);
    // The tolerance is absolute because some expected angles are 0, where a comparison in units of
    // the last place leaves almost no room for rounding.
    EXPECT_NEAR(angle, c.angle, 1e-6f);
  }
}

TEST(SpaceGeometry, SubdividesIntoEqualPartsUpToAThousand) {
  // With length 10 and step 3, k = int(3.33) = 3 and n = 4. The quotient 1e5 / 1e-6 is 1e11,
  // beyond a 32-bit int, and its step sits on the lower limit, yet must still count as large
  // enough.
  const struct {
    float length, step;
    int n;
  } cases[] = {
      {10.0f, 4.0f, 2},      // k = 2: the ends only
      {10.0f, 5.0f, 2},
      {10.0f, 3.0f, 4},      // k = 3
      {10.0f, 0.5f, 21},
      {5.0f, 0.001f, 1001},  // k = 5000, capped
      {1.0e5f, 1.0e-6f, 1001},  // a quotient beyond the integers is capped too
      {10.0f, 0.9e-6f, 2},   // step below 1e-6
      {0.9e-4f, 1.0e-5f, 2},  // segment shorter than 1e-4
      {10.0f, -1.0f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " by " << c.step);
    // Along the direction (2, 3, 6) / 7 from (1, -2, 0.5).
    const P3 p1{1.0f, -2.0f, 0.5f};
    // Since 4 + 9 + 36 = 49, the direction has length 1 and P1P2 measures c.length up to float
    // rounding.
    const P3 p2{p1.x + c.length * 2 / 7, p1.y + c.length * 3 / 7, p1.z + c.length * 6 / 7};
    int n = 0;
    std::vector<float> x, y, z;
    subdseg(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, c.step, n, x, y, z);
    ASSERT_EQ(n, c.n);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(x.front(), p1.x);
    EXPECT_EQ(z.front(), p1.z);
    EXPECT_EQ(x.back(), p2.x);  // the last point is P2 exactly
    EXPECT_EQ(y.back(), p2.y);
    EXPECT_EQ(z.back(), p2.z);
    // n points bound n - 1 parts; with n = 2 the one part is the whole segment.
    const float part = c.length / static_cast<float>(n - 1);
    // Rounding of float coordinates grows with their size, so the slack follows the length: 1e-5
    // up to length 1, and 1 at length 1e5.
    const float slack = 1e-5f * std::max(c.length, 1.0f);
    for (int i = 1; i < n; ++i) {
      const auto j = static_cast<std::size_t>(i);
      float d = 0.0f;
      dist3d(x[j - 1], y[j - 1], z[j - 1], x[j], y[j], z[j], d);
      EXPECT_NEAR(d, part, slack) << i;
      float off = 0.0f;
      // Equal gaps alone would also fit a zigzag; a zero distance from the line P1P2 shows that
      // the points lie on it.
      distpl3(x[j], y[j], z[j], p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, off);
      EXPECT_NEAR(off, 0.0f, slack) << i;
    }
  }
}

TEST(SpaceGeometry, CrossProductsAndRows) {
  float nx = 0, ny = 0, nz = 0;
  cross3(1, 1, 1, 3, 1, 1, 5, 5, 5, 5, 8, 5, nx, ny, nz);  // (2, 0, 0) x (0, 3, 0)
  EXPECT_EQ(nx, 0.0f);
  EXPECT_EQ(ny, 0.0f);
  EXPECT_EQ(nz, 6.0f);

  // Rows of length 4: only the first three count.
  const std::vector<float> r1{0, -1, 0, 9}, r2{1, 0, 0, 9}, r3{0, 0, 2, 9};
  float xo = 0, yo = 0, zo = 0;
  matvec3(3, 4, 5, xo, yo, zo, 4, r1, r2, r3);
  EXPECT_EQ(xo, -4.0f);
  EXPECT_EQ(yo, 3.0f);
  EXPECT_EQ(zo, 10.0f);
  // n = 2 is fewer than the three values needed, and n = 5 is more than the four that each row
  // holds; both are refused.
  EXPECT_THROW(matvec3(3, 4, 5, xo, yo, zo, 2, r1, r2, r3), std::invalid_argument);
  EXPECT_THROW(matvec3(3, 4, 5, xo, yo, zo, 5, r1, r2, r3), std::invalid_argument);

  // The third determinant is 2 (0 - 2) - 1 (0 - 5) + 3 (0 - 20) = -59, stored as 59. In the
  // fourth, the second row is twice the first, so the result is 0.
  const struct {
    std::vector<float> a, b, c;
    float d;
  } dets[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0f},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 3}, 3.0f},  // negative determinant
      {{2, 1, 3}, {0, 4, 1}, {5, 2, 0}, 59.0f},
      {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}, 0.0f},
  };
  for (const auto& c : dets) {
    float d = -1.0f;
    det3abs(3, c.a, c.b, c.c, d);
    EXPECT_EQ(d, c.d);
  }
}

}  // namespace
}  // namespace geometry
