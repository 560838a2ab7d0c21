#include "facets/nearest_facet_point.h"

#include <cmath>

#include "facets/facet_test_support.h"

namespace facets {
namespace {

using testing::BaseBuilder;
using testing::FacetZone;
using testing::flat_facet;

class NearestFacetPoint : public FacetZone {};

TEST_F(NearestFacetPoint, PlaneFootInsideElseTheNearestEdgePoint) {
  BaseBuilder b;
  const int low = b.entity(1.0f);
  const int wall = b.entity(1.0f);
  b.group(low, {flat_facet(0, 10, 0, 10, 0)});
  // A vertical wall x = 20 from y 0 to 10, z 0 to 5.
  b.group(wall, {{{-1, 0, 0}, {{20, 0, 0}, {20, 10, 0}, {20, 10, 5}, {20, 0, 5}, {20, 0, 0}}}});
  b.group(b.entity(3.0f), {flat_facet(0, 10, 0, 10, 2)});  // disabled: never nearest
  ASSERT_EQ(load(b), 0);
  const struct {
    Vec3 query;
    float dmin;
    int entity;
    Vec3 point;
  } cases[] = {
      {{4, 5, 3}, 3, low, {4, 5, 0}},               // above the floor: its plane
      {{12, 5, 0}, 2, low, {10, 5, 0}},             // beside it: its edge
      {{18.5f, 3, 2}, 1.5f, wall, {20, 3, 2}},      // before the wall: its plane
      {{13, 5, 8}, std::sqrt(58.0f), wall, {20, 5, 5}},  // the wall's top edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.query));
    float dmin = 0;
    int entity = -1;
    Vec3 point{};
    nearfacet(c.query[0], c.query[1], c.query[2], 10, dmin, entity, point);
    EXPECT_NEAR(dmin, c.dmin, 1e-5);
    EXPECT_EQ(entity, c.entity);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[k], 1e-5);
  }
  float dmin = 0;
  int entity = -1;
  Vec3 point{7, 7, 7};
  nearfacet(500, 500, 0, 10, dmin, entity, point);
  EXPECT_EQ(dmin, no_nearest_distance);
  EXPECT_EQ(entity, -1);
}

}  // namespace
}  // namespace facets
