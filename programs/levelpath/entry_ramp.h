// The entry and the exit of an open chain. planramp decides how the tool
// gets down to the chain's level: by the alternative entry when the
// previous chain ends close by, else by a ramp that climbs backwards from
// the chain's start over known free places (flat samples at the chain's
// level, section-run ends at or below it); it writes the entry records and
// then the chain's points into the entry file. planexit builds the exit
// from the chain's end in the same way, rising, into the exit file.
//
// Both walk greedily from point to nearest unused free place, adding up
// the walked length and turning it into height with a slope.
#pragma once

#include "geometry/plane_points.h"

namespace levelpath {

inline constexpr int max_ramp_points = 3000;

struct RampRequest {
  int k1 = 0, k2 = 0;                     // the chain's first and last point
  float zc = 0.0f;                        // its level
  int s0 = 0, s1 = 0;                     // the previous chain's first and last point; 0, 0 when there is none
  float cx = 0.0f, cy = 0.0f, cz = 0.0f;  // the current point
  float gap = 0.0f;                       // the largest level gap
  int side = 0;                           // entry side code; 1 lets the chain start at its nearer end
  float d = 0.0f;                         // the step
  float clear = 0.0f;                     // the clearance
  float tana = 0.0f;                      // the ramp slope
  float gapmax = 0.0f;                    // the gap length
};

// `planramp`: creates the entry file for the chain k1..k2 of pts. Returns
// link: 1 when the tool is to come by a clearance move to above the entry,
// 0 when the alternative entry was taken (it then starts at the current
// point). A ramp that would need more than 3000 points is planned again
// five times as steep, with the console lines "Ramping angle too small !!"
// and "Changing angle for level" with the level.
int planramp(const geometry::PointsView& pts, const RampRequest& request);

// `planexit`: creates the exit file: the way from the current point up
// over the near free places, in walking order; flat at cz when less than d
// of it runs over flat samples.
void planexit(float cx, float cy, float cz, float gap, float tana, float d, float clear);

}  // namespace levelpath
