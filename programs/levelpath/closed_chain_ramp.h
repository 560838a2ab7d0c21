// The ramp of a closed chain, which runs along the chain itself: the tool
// arrives above an entry point E on the chain, descends forward along the
// contour at the ramp angle until it reaches the chain's level at O, and
// then cuts the whole loop back to O. walkchain finds O; rampcont builds
// the ramp backwards from O and writes the ramp and the loop into the
// entry file.
#pragma once

#include "geometry/plane_points.h"

namespace levelpath {

struct ChainWalkEnd {
  float x = 0.0f;
  float y = 0.0f;
  int kend = 0;  // the chain point that ends O's segment; 0 when there was no walk
};

// `walkchain`: from E = (ex, ey) on the segment that ends at point ks, the
// point reached forward along the closed chain k1..k2 after the length
// abs(dz) / (t + 1e-7), around the chain as often as needed. A length
// below 0.001 is no walk: O is then the chain's first point and kend 0.
ChainWalkEnd walkchain(const geometry::PointsView& pts, int k1, int k2, int ks, float ex, float ey, float dz, float t);

// `rampcont`: creates the entry file: the ramp from its top at ztop down
// along the closed polyline k1..k2 to E = (ex, ey) at zbot, in the
// direction dir (1 forward, -1 backward) at angle degrees (held within
// 0.05 to 89), then the loop from E around to E as chain records. When a
// ramp needs 5000 points the angle is raised by half and the ramp built
// again.
void rampcont(int dir, float angle, const geometry::PointsView& pts, int k1, int k2, float ex, float ey, float ztop,
              float zbot);

}  // namespace levelpath
