/*
 * Checks how crossings around one diagonal step, from (0, 0) to (1, 1) at a spacing of 1, are
 * found, used up and written. The tests place points by hand, mostly in list 4, and look at the
 * solution count, the points written and the available flags left behind.
 */
#include "programs/leveltrace/crossing_solutions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using namespace leveltrace;

// List 4 holding the given points in order, attribute = index.
LevelPoints list4(std::initializer_list<std::pair<float, float>> xy) {
  LevelPoints points;
  std::int16_t n = 0;
  // The attribute counts from 1 like the list index, so a written point can be traced back to its
  // place in the list.
  for (const auto& [x, y] : xy) points.list(4).append(x, y, 2.0f, ++n);
  return points;
}

const TraceSpacing unit = make_spacing(1.0f);
const Point3 a{0.0f, 0.0f, 0.0f};
const Point3 b{1.0f, 1.0f, 0.0f};

TEST(Between, RecordsTheCrossingsInTheWidenedBox) {
  const float t = unit.t;
  // The first float below -t: even the smallest possible distance outside the box must be refused.
  const float past_t = std::nextafter(-t, -1.0f);
  const struct { const char* what; LevelPoints points; int nbsol; } cases[] = {
      {"inside", list4({{0.5f, 0.5f}}), 1},
      {"box bounds included", list4({{1.0f + t, -t}, {-t, 1.0f + t}}), 2},
      {"outside in x", list4({{past_t, 0.5f}}), 0},
      {"outside in y", list4({{0.5f, past_t}}), 0},
      {"used", [] { auto p = list4({{0.5f, 0.5f}}); p.at(4, 1).available = false; return p; }(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto points = c.points;
    Solutions s;
    // A stale count shows that between starts from zero instead of adding to what the buffer held.
    s.nbsol = 5;
    between(points, 4, a, b, unit, s);
    EXPECT_EQ(s.nbsol, c.nbsol);
  }
}

TEST(Between, ConsumesPointsNearEitherEnd) {
  // 0.12^2 + 0.12^2 = 0.0288 is below the near limit 0.03.
  auto points = list4({{0.12f, 0.12f}, {0.5f, 0.4f}, {0.88f, 0.88f}});
  Solutions s;
  between(points, 4, a, b, unit, s);
  // The squared distances of the middle point are 0.41 to a and 0.61 to b, so it stays. The third
  // point is as close to b as the first is to a, so both ends are covered.
  ASSERT_EQ(s.nbsol, 1);
  EXPECT_EQ(s.stored[0].index, 2);
  EXPECT_FLOAT_EQ(s.stored[0].d2, 0.5f * 0.5f + 0.4f * 0.4f);
  EXPECT_FALSE(points.at(4, 1).available);
  EXPECT_TRUE(points.at(4, 2).available);
  EXPECT_FALSE(points.at(4, 3).available);
}

TEST(Between, CountsSolutionsBeyondTheSixKept) {
  // y rises from point to point, as the search of list 4 needs, while x may go back. None of the
  // points is near an end, so all eight count.
  auto points = list4({{0.3f, 0.2f}, {0.4f, 0.3f}, {0.5f, 0.4f}, {0.6f, 0.5f},
                       {0.7f, 0.55f}, {0.6f, 0.6f}, {0.5f, 0.65f}, {0.4f, 0.7f}});
  Solutions s;
  between(points, 4, a, b, unit, s);
  EXPECT_EQ(s.nbsol, 8);
  EXPECT_EQ(s.stored_count(), 6);
  EXPECT_EQ(s.stored[5].index, 6);
}

// Only the kept solutions are used up; nothing is left to write.
TEST(Crossboth, UsesUpTheCrossingsOfBothPerpendicularLists) {
  LevelPoints points = list4({{0.3f, 0.2f}, {0.4f, 0.3f}, {0.5f, 0.4f}, {0.6f, 0.5f},
                              {0.7f, 0.55f}, {0.6f, 0.6f}, {0.5f, 0.65f}});
  points.list(3).append(0.5f, 0.5f, 0.0f, 0);
  // Lies in the same box but in list 1, the list of the step itself, which crossboth must not
  // touch.
  points.list(1).append(0.5f, 0.5f, 0.0f, 0);
  Solutions s;
  crossboth(points, 1, a, b, unit, s);
  EXPECT_EQ(s.nbsol, 0);
  EXPECT_FALSE(points.at(3, 1).available);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(points.at(4, i).available);
  EXPECT_TRUE(points.at(4, 7).available);
  EXPECT_TRUE(points.at(1, 1).available);
}

std::vector<std::int16_t> written_attributes(const LevelContours& out) {
  std::vector<std::int16_t> v;
  for (const auto& p : out.open_points()) v.push_back(p.attribute);
  return v;
}

TEST(Writesol, WritesOneOrTwoSolutionsNearestFirst) {
  const struct { const char* what; int nbsol; float d1, d2; std::vector<std::int16_t> written; } cases[] = {
      {"none", 0, 0, 0, {}},
      {"one", 1, 0.5f, 0, {1}},
      {"two in order", 2, 0.1f, 0.2f, {1, 2}},
      {"two reversed", 2, 0.3f, 0.2f, {2, 1}},
      {"equal: the second found first", 2, 0.2f, 0.2f, {2, 1}},
      {"three: none", 3, 0.1f, 0.2f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto points = list4({{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}});
    Solutions s;
    // The distances are set by hand and need not fit the points, since writesol orders by d2
    // alone.
    s.add(1, c.d1);
    s.add(2, c.d2);
    s.add(3, 0.9f);
    // Replaces the count of three left by add, so each case decides how many of the stored entries
    // writesol takes into account.
    s.nbsol = c.nbsol;
    LevelContours out;
    writesol(points, 4, s, out);
    EXPECT_EQ(written_attributes(out), c.written);
    for (int i = 1; i <= 2; ++i) {
      // Holds for either order of writing: one written point is index 1, two are indices 1 and 2,
      // and a refused count leaves both available.
      const bool written = i <= static_cast<int>(c.written.size());
      EXPECT_EQ(points.at(4, i).available, !written);
    }
    for (const auto& p : out.open_points()) EXPECT_EQ(p.z, 2.0f);
  }
}

}  // namespace
