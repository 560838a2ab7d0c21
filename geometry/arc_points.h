// Points of circular arcs: the arc about a centre between two points, as
// the contour offset fills the corners that open up, and an arc tangent to
// a segment toward a third point.
#pragma once

#include <vector>

namespace geometry {

// Most circle points arcpts keeps between the two ends.
inline constexpr int arcpts_capacity = 999;

// The arc of radius r about O = (xc, yc) from P1 to P2, the way O, P1, P2
// turn: P1, then the points of the circle at steps of 2 acos(1 - tol / r)
// (the chord of one step deviates by tol) that lie between P1 and P2,
// starting with the one nearest P1, then P2. tol is reduced to r (in the
// caller's variable) when r is smaller. O, P1 and P2 on one line, or a
// radius that is not positive, give P1 and P2 alone. k = the point count
// in xo, yo.
void arcpts(float& tol, float xc, float yc, float r, float x1, float y1, float x2, float y2, int& k,
            std::vector<float>& xo, std::vector<float>& yo);

// Points of the arc that leaves P1 along P1P2 and bends toward P3, in the
// plane of the three points, from the point level with P3 along P1P2 back
// to P1; its radius r is that of the circle through P3 but at least 0.5
// more than the distance of P3 along P1P2. err = 1 (and one point at the
// origin, r unset) when P1 = P2, when the points lie on one line, or when
// P3 lies level with P1 across P1P2.
void arc3pts(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, int& k,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo, float& r, int& err);

}  // namespace geometry
