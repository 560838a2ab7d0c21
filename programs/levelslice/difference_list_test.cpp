/*
 * Checks how the list condenses polylines, where it refuses points, how it measures runs, and how
 * the search uses the result. The lists are built in memory through add and finish, in the order
 * the file reader uses, so no file is needed. Searches keep state between calls, which is why some
 * tests make a new one for each case and others share one on purpose.
 */
#include "programs/levelslice/difference_list.h"

#include <gtest/gtest.h>

namespace levelslice {
namespace {

// Lies above difference_separator, so a point with this x separates polylines.
constexpr float S = 99999.0f;

// The check on add is non-fatal because a fatal gtest assertion cannot be used in a function that
// returns a value.
DifferenceList list_of(std::initializer_list<std::pair<float, float>> points, int direction = 1) {
  DifferenceList list;
  for (const auto& [x, y] : points) EXPECT_TRUE(list.add(x, y));
  list.finish(direction);
  return list;
}

std::vector<std::pair<float, float>> held(const DifferenceList& list) {
  std::vector<std::pair<float, float>> out;
  for (int i = 1; i <= list.count(); ++i) out.emplace_back(list.dx(i), list.dy(i));
  return out;
}

TEST(DifferenceList, HoldsEachPolylineAsItsFirstAndLastPoint) {
  const auto list = list_of({{1, 0}, {1, 2}, {1, 2}, {1, 3}, {1, 5}, {S, S}, {2, 3}, {2, 3}, {S, S}, {4, 1}});
  EXPECT_EQ(held(list), (std::vector<std::pair<float, float>>{{1, 0}, {1, 5}, {S, S}, {2, 3}, {S, S}, {4, 1}}));
}

TEST(DifferenceList, RefusesThePointPastItsCapacity) {
  DifferenceList list;
  // Alternating points with separators stops add from dropping a repeat or merging a polyline, so
  // each call stores one entry and the list ends exactly full.
  for (int i = 0; i < max_difference_points; ++i)
    ASSERT_TRUE(i % 2 == 0 ? list.add(static_cast<float>(i), 0.0f) : list.add(S, S));
  EXPECT_TRUE(list.add(S, S));         // equal to the last: dropped, not stored
  EXPECT_FALSE(list.add(5.0f, 5.0f));  // a further point
}

// The point (1,6) matches (1,5) two places back across the separator and (1,8) matches (1,6),
// which makes 2; the first point at x = 2 ends that run.
TEST(DifferenceList, LongestRunOfPointsOnOneSection) {
  const auto list = list_of({{1, 0}, {1, 5}, {S, S}, {1, 6}, {1, 8}, {S, S}, {2, 0}, {2, 1}});
  EXPECT_EQ(list.longest_run(), 2);
  // The same points seen across the other direction share no section.
  EXPECT_EQ(list_of({{1, 0}, {1, 5}, {S, S}, {1, 6}, {1, 8}, {S, S}, {2, 0}, {2, 1}}, 2).longest_run(), 0);
}

TEST(DifferenceSearch, CrossingMustLieOnASegmentOfItsSection) {
  const auto list = list_of({{1, 0}, {1, 5}, {S, S}, {2, 3}, {2, 4}, {S, S}, {3, 4}, {3, 1}});
  const struct {
    float xc, yc;
    int attribute;
  } cases[] = {
      {1.0f, 2.0f, 1},    {1.005f, 5.0f, 1}, {1.0f, 6.0f, 0},   // beyond the segment's end
      {1.02f, 2.0f, 0},   {2.0f, 3.5f, 1},   {1.5f, 3.5f, 0},   // between two sections
      {3.0f, 2.0f, 0},                                          // a segment stored backwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xc << " " << c.yc);
    // A new search for each case starts at the first point, so the order of the cases does not
    // matter.
    DifferenceSearch search(list, 1);
    EXPECT_EQ(search.ondiff(c.xc, c.yc), c.attribute);
  }
}

// Here y is the section coordinate and x runs along it. The calls share one search, so their
// sections must not decrease.
TEST(DifferenceSearch, SectionsAlongXForDirectionTwo) {
  const auto list = list_of({{0, 1}, {5, 1}, {S, S}, {3, 2}, {4, 2}}, 2);
  DifferenceSearch search(list, 2);
  EXPECT_EQ(search.ondiff(2.0f, 1.0f), 1);
  EXPECT_EQ(search.ondiff(3.5f, 2.0f), 1);
  EXPECT_EQ(search.ondiff(4.5f, 2.0f), 0);
}

TEST(DifferenceSearch, MovesForwardWithinALevel) {
  const auto list = list_of({{1, 0}, {1, 5}, {S, S}, {2, 0}, {2, 5}, {S, S}, {3, 0}, {3, 5}, {S, S}, {4, 0}, {4, 5}});
  ASSERT_EQ(list.longest_run(), 1);  // a search steps back six points
  DifferenceSearch search(list, 1);
  // The match is at point 10, so the next search starts at 10 - 6 = 4, already on section 2 and
  // past the segment at x = 1.
  EXPECT_EQ(search.ondiff(4.0f, 1.0f), 1);
  EXPECT_EQ(search.ondiff(1.0f, 1.0f), 0);  // behind where the last search stopped
  search.start_level();
  EXPECT_EQ(search.ondiff(1.0f, 1.0f), 1);
}

}  // namespace
}  // namespace levelslice
