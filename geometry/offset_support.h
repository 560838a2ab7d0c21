// The small routines of the contour offset (geometry/contour_offset.h):
// distance of a point from a contour, a segment's clearance from it, small
// loops of a polyline, ordering points by distance, and contour copies.
// A contour is n points in x, y (x[i - 1] is point i); segments with a
// marker end are left out.
#pragma once

#include <span>
#include <vector>

namespace geometry {

// flag 1 when P lies closer than d - 1.2 tol to a segment of the contour
// (its distance from the foot of the perpendicular, or from the nearer end
// when there is none); Q = the first contour point found that close, or,
// with flag 0, the nearest contour point.
void nearcont(float tol, int n, std::span<const float> x, std::span<const float> y, float px, float py, float d,
              int& flag, float& qx, float& qy);

// hit 1 when a segment of the contour comes closer than d - 0.02 to the
// segment P1P2; amin = the smallest angle (angvec: 0 to pi/2) between P1P2
// and the contour's segments, marker_value when no angle is defined.
void bandhit(int& hit, float d, int n, std::span<const float> x, std::span<const float> y, float x1, float y1,
             float x2, float y2, float& amin);

// flag 1 when point i of the polyline of m points comes back within 0.05
// of one of the k segments before the one that reaches it, the segments
// (i - k - 1, i - k) to (i - 2, i - 1): its foot on the segment lies that close.
void loopchk(int m, int k, std::span<const float> x, std::span<const float> y, int i, int& flag);

// Sorts the first n points by their distance from (x0, y0), nearest first;
// equal distances keep their order.
void sortdist(float x0, float y0, int n, std::span<float> x, std::span<float> y);

// The plane polyline reduced with chord tolerance 0.2 (polyred at z = 0).
void decimcont(int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
               std::vector<float>& yo);

// The first n points copied; m = n.
void copycont(int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
              std::vector<float>& yo);

// The midpoint of the longest segment among points first..last, its length
// taken as |dx| + |dy|; a later segment within 0.01 of the longest so far
// takes its place.
void longmid(int last, int first, std::span<const float> x, std::span<const float> y, float& xm, float& ym);

}  // namespace geometry
