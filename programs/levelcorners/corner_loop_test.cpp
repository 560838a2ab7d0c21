#include "programs/levelcorners/corner_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "programs/levelcorners/section_test_support.h"

namespace levelcorners {
namespace {

using testing::add_box;
using testing::add_pin;
using testing::add_walls;

struct Loop {
  int n = 0;
  std::vector<float> x, y;
  PlanePoint at(int i) const { return {x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]}; }
};

// The corner loop at level 0 with tolerance 0.01 and section spacing 1.
Loop loop_of(PlanePoint q1, PlanePoint q2, int mode3d = 0) {
  Loop l;
  cornloop(mode3d, 0.01f, 1.0f, q1, q2, 0.0f, l.n, l.x, l.y);
  EXPECT_EQ(l.x.size(), static_cast<std::size_t>(l.n));
  EXPECT_EQ(l.y.size(), static_cast<std::size_t>(l.n));
  return l;
}

std::ostream& operator<<(std::ostream& out, const Loop& l) {
  for (int i = 0; i < l.n; ++i) out << " (" << l.x[static_cast<std::size_t>(i)] << ", " << l.y[static_cast<std::size_t>(i)] << ")";
  return out;
}

double gap(PlanePoint p, PlanePoint q) { return std::hypot(double{p.x} - q.x, double{p.y} - q.y); }

// The distance of p from the outline of the square [0, 10] by [0, 10]
// with its corner at the origin rounded by the radius r.
double from_rounded_corner(PlanePoint p, double r) {
  if (p.x < r && p.y < r) return std::fabs(std::hypot(p.x - r, p.y - r) - r);
  return std::min(std::fabs(p.x), std::fabs(p.y));
}

class CornerLoop : public ::testing::Test {
 protected:
  testing::SectionModelGuard guard;
};

TEST_F(CornerLoop, TwoSidesMeetingOutsideTheCutGiveTheCornerPoint) {
  // The cut runs from (0, 0.6) on one side to (0.4, 0) on the other; the
  // sides meet at the origin, on the right of the cut.
  const PlanePoint q1{0.0f, 0.6f}, q2{0.4f, 0.0f}, corner{0.0f, 0.0f};
  for (const bool whole_box : {false, true}) {
    SCOPED_TRACE(whole_box);
    testing::SectionModelGuard::clear();
    if (whole_box)
      add_box(0, 0, 10, 10);
    else
      add_walls({{q1, corner}, {corner, q2}});
    const Loop l = loop_of(q1, q2);
    ASSERT_EQ(l.n, 3) << l;
    EXPECT_LT(gap(l.at(0), q1), 1e-6);
    EXPECT_LT(gap(l.at(1), corner), 1e-5);
    EXPECT_LT(gap(l.at(2), q2), 1e-6);
  }
}

TEST_F(CornerLoop, SectionThroughBothEndsGivesTheStraightLoop) {
  add_walls({{{-1, 2}, {3, -2}}});  // the line x + y = 1
  const Loop l = loop_of({0.2f, 0.8f}, {0.8f, 0.2f});
  ASSERT_EQ(l.n, 2);
  EXPECT_LT(gap(l.at(0), {0.2f, 0.8f}), 1e-6);
  EXPECT_LT(gap(l.at(1), {0.8f, 0.2f}), 1e-6);
}

TEST_F(CornerLoop, NoLoopWithoutASectionNearBothEnds) {
  const PlanePoint q1{0.0f, 0.6f}, q2{0.4f, 0.0f};
  const struct {
    const char* name;
    std::vector<std::pair<PlanePoint, PlanePoint>> walls;
  } cases[] = {
      {"empty section", {}},
      {"a side 0.05 beside the first end", {{{-0.05f, 5}, {-0.05f, 0}}, {{0, 0}, {5, 0}}}},
      {"the second end's side only", {{{0, 0}, {5, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SectionModelGuard::clear();
    if (!c.walls.empty()) add_walls(c.walls);
    const Loop l = loop_of(q1, q2);
    ASSERT_EQ(l.n, 1);
    EXPECT_EQ(l.at(0), q1);
  }
}

TEST_F(CornerLoop, EndsAreSnappedOntoTheSection) {
  // The contour's ends lie 0.02 inside the walls.
  add_box(0, 0, 10, 10);
  const Loop l = loop_of({0.02f, 0.6f}, {0.4f, 0.02f});
  ASSERT_EQ(l.n, 3);
  EXPECT_LT(gap(l.at(0), {0.0f, 0.6f}), 1e-6);
  EXPECT_LT(gap(l.at(1), {0.0f, 0.0f}), 1e-5);
  EXPECT_LT(gap(l.at(2), {0.4f, 0.0f}), 1e-6);
}

TEST_F(CornerLoop, VeryShortCornerIsProbedBetweenItsOwnEnds) {
  // 0.01 long: its ends stay where they are although a section lies 0.02
  // outside, and the probe hit there is the loop's middle point.
  add_walls({{{-5, -0.02f}, {5, -0.02f}}});
  const PlanePoint q1{0.0f, 0.0f}, q2{0.01f, 0.0f};
  const Loop l = loop_of(q1, q2);
  ASSERT_EQ(l.n, 3);
  EXPECT_EQ(l.at(0), q1);
  EXPECT_NEAR(l.at(1).y, -0.02f, 1e-6);
  EXPECT_EQ(l.at(2), q2);
}

TEST_F(CornerLoop, RoundedCornerIsFollowedAlongItsArc) {
  // The sides end where a circle of radius 0.4 rounds the corner: no
  // kink, the corner is probed every 0.01. The hits on the far side of
  // the circle lie inside the cut and add nothing.
  const float r = 0.4f;
  add_walls({{{0, 10}, {0, r}}, {{r, 0}, {10, 0}}});
  add_pin({r, r}, r);
  const Loop l = loop_of({0.0f, r}, {r, 0.0f});
  ASSERT_GT(l.n, 5) << l;
  EXPECT_LT(gap(l.at(0), {0.0f, r}), 1e-6);
  EXPECT_LT(gap(l.at(l.n - 1), {r, 0.0f}), 1e-6);
  double nearest_middle = 1.0;
  const PlanePoint middle{static_cast<float>(r - r / std::sqrt(2.0)), static_cast<float>(r - r / std::sqrt(2.0))};
  for (int i = 0; i < l.n; ++i) {
    EXPECT_LT(from_rounded_corner(l.at(i), r), 0.002) << i;
    nearest_middle = std::min(nearest_middle, gap(l.at(i), middle));
  }
  EXPECT_LT(nearest_middle, 0.01);
}

TEST_F(CornerLoop, ArcHitsComeFromTheRootInFullPrecision) {
  // The rounded corner of radius 0.2074 at (0.026, 0.022): the crossing
  // of a probe with the circle is computed with the square root of the
  // discriminant unrounded, which moves these hits by a unit in the last
  // place against a root stored as a 32-bit real.
  const float r = 0x1.a8c156p-3f, ox = 0x1.a9fbe8p-6f, oy = 0x1.6872bp-6f;
  add_walls({{{ox, 10}, {ox, oy + r}}, {{ox + r, oy}, {10, oy}}});
  add_pin({ox + r, oy + r}, r);
  const Loop l = loop_of({ox, oy + r}, {ox + r, oy});
  ASSERT_EQ(l.n, 31) << l;
  EXPECT_EQ(l.at(7), (PlanePoint{0x1.5fa9c8p-5f, 0x1.2dbcc4p-3f}));
  EXPECT_EQ(l.at(9), (PlanePoint{0x1.ac24fep-5f, 0x1.06ee76p-3f}));
}

TEST_F(CornerLoop, LoopTurningBackOnItselfIsRefused) {
  // A W of the section outside the cut: the loop would turn sharply right
  // at both of its inner points.
  add_walls({{{0, 0}, {0.2f, -0.5f}}, {{0.2f, -0.5f}, {0.35f, -0.05f}}, {{0.35f, -0.05f}, {0.5f, -0.5f}},
             {{0.5f, -0.5f}, {0.65f, -0.05f}}, {{0.65f, -0.05f}, {0.8f, -0.5f}}, {{0.8f, -0.5f}, {1, 0}}});
  const Loop l = loop_of({0.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_EQ(l.n, 1);
  EXPECT_EQ(l.at(0), (PlanePoint{0.0f, 0.0f}));
}

TEST(CornerPositions, TenthsOfTheCornerBetweenItsEnds) {
  const std::vector<float> t = corner_positions(1.0f);
  std::vector<float> expected{0.01f};
  float v = 0.1f;
  for (int k = 0; k < 8; ++k, v = static_cast<float>(double{v} + 0.1f)) expected.push_back(v);
  expected.push_back(0.99f);
  EXPECT_EQ(t, expected);
}

TEST(CornerPositions, ListLookups) {
  const std::vector<float> t{0.1f, 0.5f, 0.9f};
  EXPECT_TRUE(poslist(3, t, 0.5019f));
  EXPECT_FALSE(poslist(3, t, 0.5021f));
  EXPECT_FALSE(poslist(2, t, 0.9f));
  EXPECT_TRUE(iskink(3, t, 0.50009f));
  EXPECT_FALSE(iskink(3, t, 0.5002f));
  EXPECT_FALSE(iskink(0, t, 0.1f));
}

TEST(LoopTurns, MoreThanOneSharpRightTurnIsBad) {
  const struct {
    const char* name;
    std::vector<float> x, y;
    bool bad;
  } cases[] = {
      {"three points", {0, 1, 1}, {0, 0, -1}, false},
      {"left turns only", {0, 1, 1, 0}, {0, 0, 1, 1}, false},
      {"one sharp right turn", {0, 1, 1, 2}, {0, 0, -1, -1.5f}, false},
      {"two sharp right turns", {0, 1, 1, 0}, {0, 0, -1, -1}, true},
      {"two gentle right turns", {0, 1, 2, 3}, {0, 0, -0.3f, -0.9f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loopbad(static_cast<int>(c.x.size()), c.x, c.y), c.bad);
  }
}

}  // namespace
}  // namespace levelcorners
