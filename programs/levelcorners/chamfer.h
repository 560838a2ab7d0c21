// The chamfer of the sharp left-turning vertices of a contour that has just
// been read: such a vertex is replaced by two points, one on each side, so
// that the corner search sees a short cut where the sections missed the
// real corner.
#pragma once

#include <span>
#include <vector>

namespace levelcorners {

// Most points of a chamfered contour (the driver's buffer).
inline constexpr int chamfer_capacity = 50000;

// The contour P(1..n) of x, y chamfered at section spacing d into m points
// xo, yo (resized to m). A vertex other than the first and the last is cut
// when it turns left by more than 0.35 rad and, on each side, the
// neighbouring vertex hardly turns, or the side is long for the
// neighbour's turn, or the neighbour turns right close by; the cut points
// lie min(d, side)/2 from the vertex along each side. A contour is closed
// when its last point equals its first exactly; its closing vertex then
// counts as a neighbour. A result beyond chamfer_capacity stops the run.
void chamfer(int n, std::span<const float> x, std::span<const float> y, float d, int& m, std::vector<float>& xo,
             std::vector<float>& yo);

}  // namespace levelcorners
