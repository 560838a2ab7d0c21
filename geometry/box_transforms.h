// Points and boxes of an axis system carried into CALCUL and back. A point
// that the axis system cannot carry (the system or CALCUL not valid, or a
// marker point) comes back unchanged; no status is reported.
#pragma once

#include "geometry/matrix.h"

namespace geometry {

// (xo, yo, zo) = (x, y, z) of the system carried into CALCUL.
void pointtocal(float x, float y, float z, float& xo, float& yo, float& zo, int system);
// (xo, yo, zo) = (x, y, z) of CALCUL carried into the system.
void pointfromcal(float x, float y, float z, float& xo, float& yo, float& zo, int system);

// Widens the box (xmin, xmax, ymin, ymax, zmin, zmax) to hold the point.
void boxext(float x, float y, float z, Box6& box);

// boxout = a box of CALCUL that holds the images of the box's corners:
// five of them (the lower face and one upper corner) when the system's Z
// axis stays upright in CALCUL, all eight when it leans.
void boxtocal(const Box6& box, Box6& boxout, int system);

}  // namespace geometry
