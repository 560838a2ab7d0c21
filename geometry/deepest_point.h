// The deepest interior point of closed plane contours: the point of a polar
// grid about the centre of their box that lies inside and farthest from
// every segment. n points in x, y (x[i - 1] is point i).
#pragma once

#include <span>

namespace geometry {

// (xi, yi) and its distance depth from the nearest segment, for one
// contour. A contour of more than 500 points is reduced first with growing
// chord tolerances. No interior grid point: (0, 0) and depth -10000. More
// than 5000 points stops the run with the console line "nn > 5000".
void inpt1(int n, std::span<const float> x, std::span<const float> y, float& xi, float& yi, float& depth);

// The same over several contours, unreduced: contour k runs from point
// ends[k - 2] + 1 (point 1 for k = 1) to point ends[k - 1].
void inptn(int n, std::span<const float> x, std::span<const float> y, int nc, std::span<const int> ends, float& xi,
           float& yi, float& depth);

}  // namespace geometry
