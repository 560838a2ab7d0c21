#include "programs/levelcorners/small_contour.h"

#include <gtest/gtest.h>

#include "programs/levelcorners/contour_test_support.h"

namespace levelcorners {
namespace {

using testing::contour_of;

// Checks smallcnt on both sides of its limit, where a span of exactly 2d already counts as large,
// and with no points at all, where the flag is 0.
TEST(Smallcnt, FitsInsideASquareOfSideTwoD) {
  const struct {
    const char* what;
    testing::Contour points;
    float d;
    int flag;
  } cases[] = {
      {"no point", {}, 1.0f, 0},
      {"one point", contour_of({{5, 5}}), 1.0f, 0},
      {"1.9 by 1.9", contour_of({{0, 0}, {1.9, 0}, {1.9, 1.9}, {0, 1.9}, {0, 0}}), 1.0f, 0},
      {"2.0 wide", contour_of({{0, 0}, {2.0, 0}, {2.0, 0.5}, {0, 0}}), 1.0f, 1},
      {"2.0 high", contour_of({{0, 0}, {0.5, 0}, {0.5, 2.0}, {0, 0}}), 1.0f, 1},
      {"far from the origin", contour_of({{-50000, 3e5}, {-49999, 300001}}), 0.6f, 0},
      {"the same contour at a smaller spacing", contour_of({{-50000, 3e5}, {-49999, 300001}}), 0.5f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither answer is -1, so a flag left unset fails. The far contour spans 1, which is below 2
    // * 0.6 but not below 2 * 0.5.
    int flag = -1;
    smallcnt(c.d, c.points.count(), c.points.x, c.points.y, flag);
    EXPECT_EQ(flag, c.flag);
  }
}

}  // namespace
}  // namespace levelcorners
