// The level section of one curve tube: level circles at the curve points
// and along short segments, and long segments swept into a two-row grid
// patch that is cut like any other.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/levelcorners/model_section.h"

namespace levelcorners {

inline constexpr int profile_capacity = 500;

struct TubeGeometry {
  float chord = 0;  // the spacing of circles along a segment of kind 4 or 10
  float lmax = 0;   // the longest segment covered by circles
  float q = 0;      // the spacing of circles along a segment of kind 3
  float rsafe = 0;  // the radius of the level circles
  float rpt = 0;    // the radius of the swept profile
};

// The spacing and radii of a tube of radius rt plus c0, with the corner radius r2.
TubeGeometry tubegeom(float rt, float r2, float c0);

struct LevelCircles {
  float r2 = 0, z = 0, rc0 = 0, zlo = 0, zhi = 0, rsafe = 0, rsafe2 = 0;
  float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};

LevelCircles circset(float r2, float z, float rsafe, float xmin, float xmax, float ymin, float ymax);
// Adds the level circle of the curve point p to the arcs of the section.
void levcirc(const LevelCircles& c, const Point3& p);

struct TubeFrame {
  Point3 u, v;  // the upward normal in the segment's vertical plane; the horizontal left normal
};
// False for a (nearly) vertical segment.
bool tubeframe(const Point3& p, const Point3& q, TubeFrame& frame);

struct SweptPatch {
  int np = 0;
  float bx1 = 0, bx2 = 0, by1 = 0, by2 = 0, zlo = 0, zhi = 0;
};
// Sweeps the tube profile at p along p to q into the grid point table
// from base + 1 (advanced by 2 np); false when the segment is vertical.
// reduce thins a toroidal profile to a tolerance of 0.005.
bool sweeptube(const Point3& p, const Point3& q, float rpt, int& base, SweptPatch& patch, bool reduce = false);

// Thins the profile: a point stays where the chord past it would leave
// a point between further than tol, and at least every tenth.
void redprof(std::vector<Point3>& profile, float tol);
// The squared distance of p from the line through a and e.
float pldist2(const Point3& p, const Point3& a, const Point3& e);

// Cuts the curve tube at z inside the window.
void tube_section(const CurveTube& tube, float z, float xmin, float xmax, float ymin, float ymax);

}  // namespace levelcorners
