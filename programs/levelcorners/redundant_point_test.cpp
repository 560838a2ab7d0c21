/*
 * Checks redunpt first on single calls, then as part of the append-and-drop loop its callers run.
 * The single calls place points just inside and just outside each limit and watch the accumulated
 * deviation acc. The loop in cleaned feeds whole contours through it, carrying acc from point to
 * point, to show that straight runs collapse while corners and closure survive.
 */
#include "programs/levelcorners/redundant_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/space_geometry.h"

#include "programs/levelcorners/contour_test_support.h"

namespace levelcorners {
namespace {

using testing::Contour;
using testing::contour_of;

// acc is passed through by reference, so a test can see what the call added to it and hand it on
// to the next call.
int flag_of(const Contour& c, float& acc) {
  int flag = -1;
  redunpt(c.count(), c.x, c.y, acc, flag);
  return flag;
}

// Appends the points one by one as the contour reader does: a redundant
// predecessor gives its place to the new point.
Contour cleaned(const Contour& input, float& acc) {
  Contour out;
  for (int k = 0; k < input.count(); ++k) {
    out.x.push_back(input.x[static_cast<std::size_t>(k)]);
    out.y.push_back(input.y[static_cast<std::size_t>(k)]);
    int flag = 0;
    // The new point is already last in out here, since redunpt judges the point before it.
    redunpt(out.count(), out.x, out.y, acc, flag);
    if (flag == 1) {
      // Removes the predecessor and leaves the new point last. The position exists because flag 1
      // needs at least two points.
      out.x.erase(out.x.end() - 2);
      out.y.erase(out.y.end() - 2);
    } else {
      // The predecessor stays and starts a new run, so the bend gathered up to it no longer
      // counts.
      acc = 0.0f;
    }
  }
  return out;
}

TEST(Redunpt, CoincidentPointIsRedundantAtEveryLength) {
  const Contour lead = contour_of({{0, 5}, {3, 9}, {-4, 2}, {7, 7}});
  for (int before = 1; before <= lead.count(); ++before) {
    SCOPED_TRACE(before);
    Contour c;
    for (int k = 0; k < before; ++k) c.push(lead.x[static_cast<std::size_t>(k)], lead.y[static_cast<std::size_t>(k)]);
    c.push(c.x.back() + 0.0005, c.y.back() + 0.0005);
    // 0.5 is far above the 0.001 limit, so the straight-run test cannot raise the flag; an
    // unchanged acc shows that coincidence is decided first.
    float acc = 0.5f;
    EXPECT_EQ(flag_of(c, acc), 1);
    EXPECT_EQ(acc, 0.5f);
  }
}

// The limits are strict: a gap of exactly 0.001 is not coincident, and acc of exactly 0.001 ends a
// straight run. In the Z-shaped case the last segment crosses y = 0 at x = 7.5, inside the first
// one.
TEST(Redunpt, TableOfCases) {
  const struct {
    const char* what;
    Contour points;
    float acc;
    int flag;
  } cases[] = {
      {"single point", contour_of({{1, 1}}), 0.0f, 0},
      {"two points 0.001 apart in x", contour_of({{0, 0}, {0.001, 0}}), 0.0f, 0},
      {"three collinear points", contour_of({{0, 0}, {1, 0}, {2, 0}}), 0.0f, 1},
      {"straight but deviation used up", contour_of({{0, 0}, {1, 0}, {2, 0}}), 0.001f, 0},
      {"a right angle", contour_of({{0, 0}, {1, 0}, {1, 1}}), 0.0f, 0},
      {"Z-shaped backtrack crossing two places back", contour_of({{0, 0}, {10, 0}, {10, 1}, {5, -1}}), 0.0f, 1},
      {"a square's fourth side", contour_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 0.0f, 0},
      {"point before 0.004 from the side two back", contour_of({{0, 0}, {10, 0}, {5, 0.004}, {5, 5}}), 0.0f, 1},
      {"point before 0.006 from the side two back", contour_of({{0, 0}, {10, 0}, {5, 0.006}, {5, 5}}), 0.0f, 0},
      {"point two back 0.004 from the new side", contour_of({{0.05, 5}, {0.05, 0.004}, {0, 0}, {10, 0}}), 0.0f, 1},
      {"point two back 0.006 from the new side", contour_of({{0.05, 5}, {0.05, 0.006}, {0, 0}, {10, 0}}), 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float acc = c.acc;
    EXPECT_EQ(flag_of(c.points, acc), c.flag);
  }
}

TEST(Redunpt, StraightRunAddsHalfTheTurnsUntilTheLimit) {
  float acc = 0.0f;
  EXPECT_EQ(flag_of(contour_of({{0, 0}, {1, 0}, {2, 0}}), acc), 1);
  EXPECT_LT(acc, 0.001f);
  // A bend of about 0.0008 rad counts half; the next one finds acc below
  // the limit still and reaches it.
  const double bend = 0.0008;
  const Contour bent = contour_of({{0, 0}, {1, 0}, {1 + std::cos(bend), std::sin(bend)}});
  acc = 0.0f;
  EXPECT_EQ(flag_of(bent, acc), 1);
  float turn = 0.0f;
  geometry::angvec(bent.x[0], bent.y[0], 0.0f, bent.x[1], bent.y[1], 0.0f, bent.x[1], bent.y[1], 0.0f, bent.x[2],
                   bent.y[2], 0.0f, turn);
  EXPECT_GT(turn, 0.0f);
  EXPECT_EQ(acc, turn / 2);
  // Half of the 0.0008 bend takes acc from 0.0009 to about 0.0013. The point still goes, since acc
  // is tested before it grows, and only the following call refuses.
  acc = 0.0009f;
  EXPECT_EQ(flag_of(bent, acc), 1);
  EXPECT_GE(acc, 0.001f);
  EXPECT_EQ(flag_of(bent, acc), 0);
}

TEST(Redunpt, ReaderDropsTheWholeStraightRun) {
  float acc = 0.0f;
  // The result never grows past two points for long: 0, 1, 2 becomes 0, 2, then 0, 3 and at last
  // 0, 4, with acc still 0 as no step turns.
  const Contour out = cleaned(contour_of({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), acc);
  EXPECT_EQ(out.x, (std::vector<float>{0, 4}));
  EXPECT_EQ(out.y, (std::vector<float>{0, 0}));
}

// A closed square traced with many points per side, repeated points and a
// jitter below the tolerances: the reader keeps the corners and the
// closing point, and no traced point lies far from what it keeps.
TEST(Redunpt, CleanedContourKeepsItsShapeAndStaysClosed) {
  Contour traced;
  const double corners[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
  unsigned seed = 12345;
  auto jitter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (static_cast<double>((seed >> 16) & 0x7fff) / 32767.0 - 0.5) * 0.0001;
  };
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < 80; ++k) {
      const double t = k / 80.0;
      const double px = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
      const double py = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
      // Corners are left exact so that the last check can look for them by value.
      const double jx = k == 0 ? 0.0 : jitter(), jy = k == 0 ? 0.0 : jitter();
      traced.push(px + jx, py + jy);
      // The repeat is offset by less than 0.001 in x and y, so it counts as coincident with the
      // point just pushed.
      if (k % 7 == 3) traced.push(px + jx + 0.0003, py + jy - 0.0002);
    }
  }
  traced.push(0, 0);

  float acc = 0.0f;
  const Contour out = cleaned(traced, acc);
  EXPECT_TRUE(out.closed());
  // Each side gives 80 points and 11 repeats, 365 in all with the closing point, so fewer than 121
  // may remain.
  EXPECT_LT(out.count(), traced.count() / 3);
  EXPECT_TRUE(testing::is_subsequence(out, traced));
  EXPECT_LT(testing::largest_distance(traced, out), 0.005);
  EXPECT_TRUE(testing::is_subsequence(contour_of({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}), out));
}

}  // namespace
}  // namespace levelcorners
