/*
 * Checks the routing of crossings, the coordinate order of the lists, the release of used points
 * and the search for the start of a scan. The lowbound tests come in two kinds: fixed cases pin
 * the exact index, and random lists check only the promise that scans depend on.
 */
#include "programs/leveltrace/level_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace leveltrace;

LevelPoints with_list1(const std::vector<float>& xs) {
  LevelPoints points;
  for (const float x : xs) points.list(1).append(x, 0.0f, 0.0f, 0);
  return points;
}

TEST(LevelPoints, RoutesCrossingsByFileAndKind) {
  const struct { Family f; float kind; int list; } cases[] = {
      {Family::x_sections, 1.0f, 1}, {Family::x_sections, 2.0f, 2}, {Family::x_sections, 1.5f, 2},
      {Family::x_sections, 1.49f, 1}, {Family::y_sections, 1.0f, 3}, {Family::y_sections, 2.0f, 4},
      {Family::y_sections, 0.0f, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(list_for_crossing(c.f, c.kind), c.list);
  }
}

TEST(LevelPoints, OrdersXListsByXAndYListsByY) {
  const Point3 p{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(sort_coordinate(2, p), 1.0f);
  EXPECT_EQ(sort_coordinate(3, p), 2.0f);
  EXPECT_EQ(cross_coordinate(1, p), 2.0f);
  EXPECT_EQ(cross_coordinate(4, p), 1.0f);
  EXPECT_EQ(perpendicular_lists(2), (std::array<int, 2>{3, 4}));
  EXPECT_EQ(perpendicular_lists(4), (std::array<int, 2>{1, 2}));
  // A list number outside 1 to 4 throws instead of being taken as a y list.
  EXPECT_THROW(sort_coordinate(5, p), std::out_of_range);
}

TEST(LevelPoints, AllfreeMakesEveryPointAvailable) {
  LevelPoints points;
  for (int k = 1; k <= 4; ++k) {
    points.list(k).append(0.0f, 0.0f, 0.0f, 0);
    points.at(k, 1).available = false;
  }
  allfree(points);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(points.at(k, 1).available);
  EXPECT_EQ(points.total(), 4);
}

// For 1 to 8 and v 6 the bisection visits 4, 6 and 5, then steps back one to 4, two places before
// the point with 6. For v 9 it visits 4, 6 and 7 and gives 6, although no point reaches 9.
TEST(Lowbound, GivesTheDocumentedIndices) {
  const struct { std::vector<float> xs; float v; int expected; } cases[] = {
      {{}, 5.0f, 1},
      {{1}, 0.0f, 1},
      {{1}, 9.0f, 1},
      {{1, 2}, 2.0f, 1},
      {{1, 2, 3}, 3.0f, 1},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 6.0f, 4},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 9.0f, 6},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 0.0f, 1},
      {{0, 0, 0, 0, 1, 1, 1, 1}, 1.0f, 4},
      {{0, 0, 0, 0, 1, 1, 1, 1}, 0.0f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xs.size() << " points, v " << c.v);
    EXPECT_EQ(lowbound(with_list1(c.xs), 1, c.v), c.expected);
  }
}

TEST(Lowbound, NeverSkipsAPointAtOrAboveTheBound) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 12);
  // Sizes run from 0 to 39, and 13 possible coordinates make repeated values common.
  for (int round = 0; round < 400; ++round) {
    std::vector<float> xs(static_cast<std::size_t>(round % 40));
    for (auto& x : xs) x = static_cast<float>(coordinate(random));
    std::sort(xs.begin(), xs.end());
    const auto points = with_list1(xs);
    // v goes from -1 to 13 in halves, so it falls below, on, between and above the coordinates.
    for (int half = -2; half <= 26; ++half) {
      const float v = 0.5f * static_cast<float>(half);
      const int lb = lowbound(points, 1, v);
      ASSERT_GE(lb, 1);
      for (int i = 1; i < lb; ++i) ASSERT_LT(xs[static_cast<std::size_t>(i - 1)], v);
    }
  }
}

}  // namespace
