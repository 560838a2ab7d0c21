/*
 * Checks the contour offset's helper routines on a 10 by 10 square and a few short polylines, then
 * checks trimlps on pieces handed to it directly. The cases sit just on either side of each
 * tolerance, so a changed limit or comparison shows up as a failure. Result variables often start
 * at values such as -1 that the routine should not leave behind. The trimming tests go through one
 * helper, which joins the pieces into a single list and collects the outcome.
 */
#include "geometry/offset_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/contour_offset.h"
#include "geometry/contour_test_support.h"
#include "geometry/marker.h"

namespace geometry {
namespace {

using testing::P2;
using testing::PointList;

TEST(OffsetSupport, PointNearTheContour) {
  // With tol 0.01 and d = 3 the limit is 2.988, so 2.99 is not near. From (12, 12) the corner is
  // 2.83 away and is near, although no side has a foot for that point.
  const PointList square = testing::rectangle(0, 0, 10, 10, true);
  const struct {
    float px, py, d;
    int flag;
    P2 q;
  } cases[] = {
      {5, 2, 3, 1, {5, 0}},          // 2 < 3 - 0.012
      {5, 2.99f, 3, 0, {5, 0}},      // within 1.2 tol of the distance: not near
      {5, 5, 3, 0, {5, 0}},          // the nearest point of the first nearest segment
      {12, 12, 3, 1, {10, 10}},      // beyond a corner: the corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << " " << c.py);
    int flag = -1;
    float qx = 0, qy = 0;
    nearcont(0.01f, square.n(), square.x, square.y, c.px, c.py, c.d, flag, qx, qy);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ((P2{qx, qy}), c.q);
  }
}

TEST(OffsetSupport, SegmentEnteringTheBand) {
  // For d = 1 the band is 0.98 wide: a segment 1 away stays out and one 0.97 away is in. The
  // crossing segment has both ends 5 from the side it cuts, so it is caught by the crossing test
  // and not by its ends.
  const PointList square = testing::rectangle(0, 0, 10, 10, true);
  const struct {
    const char* name;
    P2 a, b;
    float d;
    int hit;
  } cases[] = {
      {"along the offset", {1, 1}, {9, 1}, 1.0f, 0},
      {"cutting a corner", {1, 1}, {9.5f, 9.5f}, 1.0f, 1},
      {"just inside the band", {1, 0.97f}, {9, 0.97f}, 1.0f, 1},
      {"crossing the contour", {5, 5}, {5, 15}, 1.0f, 1},
      {"far outside", {20, 20}, {30, 20}, 1.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int hit = -1;
    float amin = -1.0f;
    bandhit(hit, c.d, square.n(), square.x, square.y, c.a.x, c.a.y, c.b.x, c.b.y, amin);
    EXPECT_EQ(hit, c.hit);
  }
  // The smallest angle to the contour's segments: 0 for an axis-parallel
  // segment, pi/4 for a diagonal one.
  int hit = 0;
  float amin = 0.0f;
  bandhit(hit, 1.0f, square.n(), square.x, square.y, 1, 1, 9, 9, amin);
  EXPECT_NEAR(amin, 0.7853982f, 1e-6);
  // A segment of zero length has no direction, so no angle is defined and amin keeps its start
  // value.
  bandhit(hit, 1.0f, square.n(), square.x, square.y, 1, 1, 1, 1, amin);
  EXPECT_EQ(amin, marker_value);
}

TEST(OffsetSupport, PointComingBackOverEarlierSegments) {
  // 1 (0,0), 2 (5,0), 3 (5,1), 4 (2,0.03): point 4 comes back over segment 1-2.
  const PointList spike{{0, 0}, {5, 0}, {5, 1}, {2, 0.03f}};
  // Point 4 is just 0.02 to the side of the line through points 2 and 3, but its foot would lie at
  // y = 1.5, past the end at y = 1. It has no foot on segment 1-2 either.
  const PointList straight{{0, 0}, {5, 0}, {5, 1}, {5.02f, 1.5f}};
  const struct {
    const char* name;
    const PointList& points;
    int k, flag;
  } cases[] = {
      {"over the segment two back", spike, 2, 1},
      {"window of one segment", spike, 1, 0},
      {"no window", spike, 0, 0},
      {"beyond the end of the segment before", straight, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int flag = -1;
    // Point 4 is the one tested in each case. With k = 1 the window holds segment 2-3 alone, which
    // is 3 away from the spike's last point, so the return over segment 1-2 goes unseen.
    loopchk(c.points.n(), c.k, c.points.x, c.points.y, 4, flag);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST(OffsetSupport, SortsByDistanceKeepingTies) {
  // The distances are 3, 1, 1, 1 and 2. The three points at distance 1 must come out in the order
  // given, and y must follow x.
  std::vector<float> x{3, 1, 0, -1, 2}, y{0, 0, 1, 0, 0};
  sortdist(0, 0, 5, x, y);
  EXPECT_EQ(x, (std::vector<float>{1, 0, -1, 2, 3}));
  EXPECT_EQ(y, (std::vector<float>{0, 1, 0, 0, 0}));
}

TEST(OffsetSupport, MidpointOfTheLongestSegment) {
  // In the last case the first segment counts as 6 against 5 and wins, although its straight
  // length is only about 4.24.
  const struct {
    const char* name;
    PointList points;
    P2 mid;
  } cases[] = {
      {"longest first", {{0, 0}, {10, 0}, {10, 3}, {9, 3}}, {5, 0}},
      // 10 and 9.995: within 0.01 of the longest, the later one wins.
      {"near tie", {{0, 0}, {10, 0}, {10, 3}, {0.005f, 3}}, {5.0025f, 3}},
      {"measured as |dx| + |dy|", {{0, 0}, {3, 3}, {8, 3}}, {1.5f, 1.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float xm = 0, ym = 0;
    longmid(c.points.n(), 1, c.points.x, c.points.y, xm, ym);
    EXPECT_EQ((P2{xm, ym}), c.mid);
  }
}

TEST(OffsetSupport, CopiesAndReductions) {
  // The zigzag rises 0.05, well inside the chord tolerance of 0.2, so the reduction keeps the two
  // ends and the corner at (4, 0).
  const PointList wiggly{{0, 0}, {1, 0.05f}, {2, 0}, {3, 0.05f}, {4, 0}, {4, 4}};
  PointList out;
  int m = 0;
  copycont(wiggly.n(), wiggly.x, wiggly.y, m, out.x, out.y);
  EXPECT_EQ(out.points(), wiggly.points());
  decimcont(wiggly.n(), wiggly.x, wiggly.y, m, out.x, out.y);
  EXPECT_EQ(out.points(), (std::vector<P2>{{0, 0}, {4, 0}, {4, 4}}));
  EXPECT_EQ(m, 3);
}

// trimlps on pieces given directly.
struct Trimmed {
  PointList out;
  int flag = -1;
};

Trimmed trim(std::initializer_list<PointList> pieces) {
  PointList all;
  std::vector<int> ends;
  for (const PointList& p : pieces) {
    all.add(p);
    // The pieces lie one after another, and each entry is the index, counted from 1, of a piece's
    // last point in the joined list.
    ends.push_back(all.n());
  }
  Trimmed t;
  int mo = -1;
  trimlps(all.n(), static_cast<int>(ends.size()), all.x, all.y, ends, mo, t.out.x, t.out.y, t.flag);
  EXPECT_EQ(mo, t.out.n());
  return t;
}

TEST(LoopTrimming, KeepsWhatNoOtherPieceCovers) {
  const PointList outer = testing::rectangle(0, 0, 10, 10, true);
  // The last argument sets the turning direction. A counter-clockwise piece is an outline that
  // covers what it encloses, while a clockwise one is an island, kept just when an outline holds
  // it.
  const PointList inner_ccw = testing::rectangle(3, 3, 5, 5, true);
  const PointList island = testing::rectangle(3, 3, 5, 5, false);
  const PointList far_island = testing::rectangle(20, 0, 22, 2, false);
  const PointList beside = testing::rectangle(20, 0, 22, 2, true);
  const struct {
    const char* name;
    Trimmed result;
    std::vector<PointList> loops;
  } cases[] = {
      {"one piece as it stands", trim({outer}), {outer}},
      {"two apart", trim({outer, beside}), {outer, beside}},
      {"counter-clockwise piece inside another is covered", trim({outer, inner_ccw}), {outer}},
      {"island held by the outline", trim({outer, island}), {outer, island}},
      {"island outside every outline", trim({outer, far_island}), {outer}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.flag, 0);
    const auto loops = c.result.out.loops();
    ASSERT_EQ(loops.size(), c.loops.size());
    // Loops are compared in order and point by point, so trimming must keep both the order of the
    // pieces and their starting points.
    for (std::size_t i = 0; i < loops.size(); ++i) EXPECT_EQ(loops[i].points(), c.loops[i].points());
    // A single piece comes back without a marker, more each with one.
    EXPECT_EQ(is_marker(c.result.out.x.back()), c.loops.size() > 1 || c.result.out.n() > outer.n());
  }
}

TEST(LoopTrimming, OpenPieceCannotBeClosed) {
  // A counter-clockwise piece whose ends lie 0.5 apart, beyond the widest join.
  const Trimmed t = trim({testing::rectangle(0, 0, 10, 10, true), {{20, 0}, {22, 0}, {22, 2}, {20, 2}, {20, 0.5f}}});
  // One piece that cannot be closed fails the whole call: the sound square beside it is not
  // returned either.
  EXPECT_EQ(t.flag, 1);
  EXPECT_EQ(t.out.n(), 0);
}

}  // namespace
}  // namespace geometry
