// Geometry of points and segments in space: distances, the foot of a
// perpendicular, the angle between two directions, cross products and the
// subdivision of a segment. Plane work passes z = 0 for both ends.
//
// Inputs come first, then the outputs, which are written through
// references. Each value is evaluated in double and stored as float; a
// degenerate input gives marker_value (geometry/marker.h) where told.
#pragma once

#include <span>
#include <vector>

namespace geometry {

// d = |P2 - P1|.
void dist3d(float x1, float y1, float z1, float x2, float y2, float z2, float& d);
// dist3d of two points of the plane (z = 0), as a stored value.
float plane_distance(float x1, float y1, float x2, float y2);

// d = distance of P from the line AB, |AB x AP| / |AB|; marker_value unless |AB| > 0.
void distpl3(float px, float py, float pz, float ax, float ay, float az, float bx, float by, float bz, float& d);

// Points dividing P1P2 into k equal parts, k = int(|P1P2| / step) capped at
// 1000, point 1 = P1 and point k + 1 = P2 exactly; only the two ends when
// step < 1e-6, |P1P2| < 1e-4 or k <= 2. n = the point count (2 to 1001),
// and x, y, z hold the points (x[i - 1] is point i).
void subdseg(float x1, float y1, float z1, float x2, float y2, float z2, float step, int& n, std::vector<float>& x,
             std::vector<float>& y, std::vector<float>& z);

// The foot F = A + t (B - A) of P on the segment AB, t = (P - A).(B - A) / |B - A|^2:
// flag 1 when 0 <= t <= 1; flag 0 when |B - A|^2 <= 1e-7 or t outside, and F then holds B - A.
void footseg(int& flag, float px, float py, float pz, float ax, float ay, float az, float bx, float by, float bz,
             float& fx, float& fy, float& fz);

// Unoriented angle in radians between AB and CD, 0 to pi/2 (opposite
// directions give 0); marker_value when |AB| |CD| = 0.
void angvec(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
            float dy, float dz, float& ang);

// Distance between the lines P1P2 and P3P4, |(P1 - P3).(u x v)| / |u x v|
// with u = P2 - P1, v = P4 - P3; marker_value for parallel lines (u x v = 0).
void linedist(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, float x4,
              float y4, float z4, float& d);

// N = (B - A) x (D - C).
void cross3(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
            float dy, float dz, float& nx, float& ny, float& nz);

// (xo, yo, zo) = the rows r1, r2, r3 applied to (x, y, z); n is the length
// of each row, at least 3, of which the first three are used.
void matvec3(float x, float y, float z, float& xo, float& yo, float& zo, int n, std::span<const float> r1,
             std::span<const float> r2, std::span<const float> r3);

// d = |determinant| of the rows a, b, c (each of length n, at least 3; the first three used).
void det3abs(int n, std::span<const float> a, std::span<const float> b, std::span<const float> c, float& d);

}  // namespace geometry
