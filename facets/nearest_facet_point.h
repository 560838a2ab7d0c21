// The point of the facet base nearest to a point of the part (no program
// calls it): over the enabled groups whose box, widened by radius, holds
// (x, y), the nearest point of the facets' edges and, where it falls inside
// a facet, the foot of the perpendicular on its plane. 3-D distances.
#pragma once

#include "facets/facet_base.h"

namespace facets {

inline constexpr float no_nearest_distance = 999999.0f;

// `nearfacet`: dmin the smallest distance (999999 when no facet was
// tried), with its point and the entity of its group (both unchanged then).
void nearfacet(float x, float y, float z, float radius, float& dmin, int& entity, Vec3& point);

}  // namespace facets
