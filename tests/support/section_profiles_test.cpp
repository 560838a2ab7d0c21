/*
 * Checks the analytic parts against heights worked out by hand, one table row for each position of
 * a tool over a part. A row holds the part already bound to its tool, and the loop calls it at the
 * row's point. The trace names the row in a failure.
 */
#include "tests/support/section_profiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_support {
namespace {

struct HeightCase {
  const char* what;
  CentreHeight part;
  double x, y;
  double expected;
};

// Heights of the corner circle's centre worked out by hand: on the flat
// part of the tool, on the corner, and clear of the feature.
TEST(SectionProfiles, CentreHeightsOfTheAnalyticParts) {
  const Tool ball{2, 0};
  // The flat radius of 3 shifts the contact outwards: over the hemisphere this tool at distance 9
  // has its corner at 9 - 3 = 6, so it expects the same sqrt(12 * 12 - 6 * 6) = sqrt(108) as the
  // ball at 6.
  const Tool torus{2, 3};
  // On a rim the height is the top plus the rise of the corner circle: the torus at 6 in the
  // cylinder is 10 - 6 - 3 = 1 from the edge, giving 20 + sqrt(4 - 1).
  const HeightCase cases[] = {
      {"hemisphere, ball at the top", hemisphere_on_plane(0, 0, 10, 0, ball), 0, 0, 12},
      {"hemisphere, ball on the flank", hemisphere_on_plane(0, 0, 10, 0, ball), 6, 0, std::sqrt(108.0)},
      {"hemisphere, ball on the plane", hemisphere_on_plane(0, 0, 10, 0, ball), 13, 0, 2},
      {"hemisphere, torus flat on the top", hemisphere_on_plane(0, 0, 10, 0, torus), 2, 0, 12},
      {"hemisphere, torus on the flank", hemisphere_on_plane(0, 0, 10, 0, torus), 0, 9, std::sqrt(108.0)},
      {"bowl, ball at the bottom", bowl_pocket(0, 0, 10, 20, ball), 0, 0, 12},
      {"bowl, ball on the wall", bowl_pocket(0, 0, 10, 20, ball), 6, 0, 20 - std::sqrt(28.0)},
      {"bowl, ball on the rim", bowl_pocket(0, 0, 10, 20, ball), 9, 0, 20 + std::sqrt(3.0)},
      {"bowl, ball on the plane", bowl_pocket(0, 0, 10, 20, ball), 11, 0, 22},
      {"cylinder, torus on the floor", cylinder_pocket(0, 0, 10, 20, 5, torus), 0, 0, 7},
      {"cylinder, torus just reaching the rim", cylinder_pocket(0, 0, 10, 20, 5, torus), 5, 0, 7},
      {"cylinder, torus on the rim", cylinder_pocket(0, 0, 10, 20, 5, torus), 0, -6, 20 + std::sqrt(3.0)},
      {"cylinder, torus flat on the rim", cylinder_pocket(0, 0, 10, 20, 5, torus), 7.5, 0, 22},
      {"cylinder, torus on the plane", cylinder_pocket(0, 0, 10, 20, 5, torus), 12, 0, 22},
      {"cylinder, ball on the rim", cylinder_pocket(0, 0, 10, 20, 5, ball), 8.5, 0, 20 + std::sqrt(1.75)},
      {"box, torus on the top", box_on_plane({0, 0, 10, 10, 5}, 0, {2, 1}), 5, 5, 7},
      {"box, torus on the edge", box_on_plane({0, 0, 10, 10, 5}, 0, {2, 1}), 11.5, 5, 5 + std::sqrt(3.75)},
      {"box, torus on the plane", box_on_plane({0, 0, 10, 10, 5}, 0, {2, 1}), 14, 5, 2},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto z = c.part(c.x, c.y);
    // Stops here on an empty height, which must not be dereferenced below.
    ASSERT_TRUE(z.has_value());
    EXPECT_NEAR(*z, c.expected, 1e-9);
  }
}

}  // namespace
}  // namespace test_support
