// The values the upward finishing run derives from its job parameters.
#include "programs/upfinish/finishing_run.h"

#include <gtest/gtest.h>

#include "geometry/job_parameters.h"

namespace upfinish {
namespace {

// Builds a 100-parameter set from index and value pairs, so a test names just the parameters it is
// about; an index listed twice keeps its later value.
geometry::JobParameters job(std::initializer_list<std::pair<int, float>> values) {
  geometry::JobParameters p(100);
  for (const auto& [index, value] : values) p.value(index) = value;
  return p;
}

TEST(FinishSettings, ValleyLimitsBothAtNineNineNineMakeOneUnlimitedPass) {
  const FinishSettings s = finish_settings(job({{43, 999}, {48, 999}}));
  EXPECT_TRUE(s.single_pass);
  EXPECT_EQ(s.limits.depth, 100000.0f);
  EXPECT_EQ(s.limits.width, 100000.0f);
  // One 999 alone is an ordinary limit: with 48 at 2, the width stays 999 instead of becoming
  // 100000.
  const FinishSettings two = finish_settings(job({{43, 999}, {48, 2}}));
  EXPECT_FALSE(two.single_pass);
  EXPECT_EQ(two.limits.width, 999.0f);
}

// The value 999 is the one written, whatever the part scale made of it.
TEST(FinishSettings, TheNineNineNineOfTheFileCountsBeforeThePartScale) {
  const auto written = job({{43, 999}, {48, 999}, {47, 3}, {36, 999}, {20, 2}});
  // Lengths are doubled as by a part scale of 2 (999 to 1998, 2 to 4), while 47 is a kind code and
  // keeps its 3.
  const FinishSettings s = finish_settings(job({{43, 1998}, {48, 1998}, {47, 3}, {36, 1998}, {20, 4}}), written);
  EXPECT_TRUE(s.single_pass);
  EXPECT_EQ(s.limits.depth, 100000.0f);
  EXPECT_TRUE(s.moves.vertical);
  EXPECT_EQ(s.moves.arc_radius, 0.0f);
  // A scaled value that happens to be 999 is a limit like any other.
  const FinishSettings t = finish_settings(job({{43, 999}, {48, 999}, {47, 3}, {36, 999}, {20, 2}}),
                                           job({{43, 499.5f}, {48, 499.5f}, {47, 3}, {36, 499.5f}, {20, 1}}));
  EXPECT_FALSE(t.single_pass);
  EXPECT_EQ(t.limits.width, 999.0f);
  EXPECT_FALSE(t.moves.vertical);
  EXPECT_EQ(t.moves.arc_radius, 999.0f);
}

TEST(FinishSettings, TheArcRadiusAndTheVerticalApproach) {
  // With parameter 20 at 2, a radius of 5 is kept, while 1.5 comes out as 3. Kind 0 gives no arc
  // whatever the radius, yet is not vertical.
  const struct {
    float kind, radius;
    float arc;
    bool vertical;
  } cases[] = {{3, 5, 5, false}, {3, 999, 0, true}, {3, 1.5f, 3, false}, {0, 5, 0, false}};
  for (const auto& c : cases) {
    const FinishSettings s = finish_settings(job({{47, c.kind}, {36, c.radius}, {20, 2}}));
    EXPECT_EQ(s.moves.arc_radius, c.arc) << c.radius;
    EXPECT_EQ(s.moves.vertical, c.vertical) << c.radius;
  }
}

TEST(FinishSettings, SideAndProgressOriginFollowTheSideCodeAndTheDirection) {
  // Direction 0 takes its origin from parameters 13 and 14 (25 - 5 = 20), direction 1 from 15 and
  // 16 (40 - 10 = 30). The spans differ so that a mix-up of the two shows.
  const struct {
    float direction, code;
    int side, origin;
  } cases[] = {{0, 1, 1, 0}, {0, 2, 0, 0}, {0, 3, 0, 20}, {0, 4, 1, 20},
               {1, 1, 1, 0}, {1, 2, 1, 30}, {1, 3, 0, 30}, {1, 4, 0, 0}};
  for (const auto& c : cases) {
    const FinishSettings s =
        finish_settings(job({{8, c.direction}, {21, c.code}, {13, 5}, {14, 25}, {15, 10}, {16, 40}}));
    EXPECT_EQ(s.side, c.side) << c.direction << " " << c.code;
    EXPECT_EQ(s.origin, c.origin) << c.direction << " " << c.code;
  }
}

TEST(FinishSettings, TheToolQueriesTakeTheAllowanceAndTheOuterRadius) {
  const FinishSettings s = finish_settings(job({{2, 7}, {3, 2}, {4, 5}, {10, 0.5f}}));
  EXPECT_EQ(s.tool, 7);
  // 2 + 0.5 gives the corner radius, and 5 - 2.5 the flat one; these values are exact in binary,
  // so equality holds.
  EXPECT_EQ(s.corner_radius, 2.5f);
  EXPECT_EQ(s.flat_radius, 2.5f);
  EXPECT_EQ(s.moves.rmax, 5.0f);
  // With no outer radius listed, the flat radius must be 0, not negative.
  EXPECT_EQ(finish_settings(job({{3, 2}})).flat_radius, 0.0f);
}

}  // namespace
}  // namespace upfinish
