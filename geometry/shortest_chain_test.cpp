/*
 * Checks shortch on small point sets: the threshold that first links the ends, the zero-padded
 * path, the length, a single point, and a count over the capacity.
 */
#include "geometry/shortest_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace geometry {
namespace {

struct Points {
  std::vector<float> x, y, z;
};

TEST(ShortestChain, FirstThresholdThatLinksTheEnds) {
  // The plane links are 1, 1 and 2 long. With z counted each would exceed 5, and the cases at 1.5
  // and 2.5 would find no chain.
  const Points row{{0, 1, 2}, {0, 0, 0}, {0, 5, -5}};
  // Four points: 1-4 is 2 long, 1-3 and 3-4 are 1.414, the others 1 or more than 2.
  const Points bend{{0, 0, 1, 2}, {0, 1, 1, 0}, {0, 0, 0, 0}};
  // A range from 0.5 to 1.0 tries 0.5, 0.7 and 0.9, since 1.1 is past its end; dmax itself is not
  // tried, so the links of length 1 stay out of reach.
  const struct {
    const char* name;
    const Points& points;
    float dmin, dmax;
    std::vector<int> path;
    float len;
  } cases[] = {
      {"links of 1 within 1.5", row, 1.5f, 1.5f, {1, 2, 3}, 2.0f},
      {"no link within 0.5", row, 0.5f, 0.5f, {0, 0, 0}, 0.0f},
      {"all links within 2.5: direct", row, 2.5f, 2.5f, {0, 1, 3}, 2.0f},
      {"0.5 to 1.0 by 0.2 stops at 0.9", row, 0.5f, 1.0f, {0, 0, 0}, 0.0f},
      {"0.5 to 1.2 by 0.2 links at 1.1", row, 0.5f, 1.2f, {1, 2, 3}, 2.0f},
      {"bend at 1.5", bend, 1.5f, 1.5f, {0, 1, 3, 4}, 2.828427f},
      {"bend at 2.3", bend, 2.3f, 2.3f, {0, 0, 1, 4}, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.points.x.size());
    std::vector<int> path;
    // No chain has a negative length, so the 0 expected without a link must have been written by
    // shortch.
    float len = -1.0f;
    shortch(c.dmin, c.dmax, n, c.points.x, c.points.y, c.points.z, path, len);
    EXPECT_EQ(path, c.path);
    EXPECT_FLOAT_EQ(len, c.len);
  }
}

TEST(ShortestChain, OnePointIsItsOwnChain) {
  std::vector<int> path;
  float len = -1.0f;
  const std::vector<float> x{3}, y{4}, z{5};
  shortch(1.0f, 1.0f, 1, x, y, z, path, len);
  EXPECT_EQ(path, std::vector<int>{1});
  EXPECT_EQ(len, 0.0f);
}

TEST(ShortestChain, MoreThanItsCapacityStops) {
  // One point more than shortch_capacity.
  const std::vector<float> x(301, 0.0f);
  std::vector<int> path;
  float len = 0.0f;
  services::testing::ConsoleCapture console;
  EXPECT_THROW(shortch(1.0f, 1.0f, 301, x, x, x, path, len), services::RunStop);
  EXPECT_EQ(console.bytes(), " n > 300\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace geometry
