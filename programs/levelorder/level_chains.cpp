/*
 * Measures distance in the plane by calling the spatial routine with zero heights.
 */
#include "programs/levelorder/level_chains.h"

#include "geometry/space_geometry.h"

namespace levelorder {

float plane_distance(float x1, float y1, float x2, float y2) {
  float d = 0.0f;
  geometry::dist3d(x1, y1, 0.0f, x2, y2, 0.0f, d);
  return d;
}

}  // namespace levelorder
