// The thinning of a contour after its corners are treated: the plain
// stretches are angle-filtered, the points of the corner loops are kept as
// they are, and every point appended passes the redundancy test.
#pragma once

#include <span>
#include <vector>

namespace levelcorners {

// Point flags of a treated contour.
inline constexpr float loop_point_flag = 100.0f;
inline constexpr float plain_point_flag = -999.0f;

// Most points rediscr returns: a result that would reach one more starts
// again with twice the angle tolerance.
inline constexpr int rediscr_capacity = 9989;
// Most plain points filtered at once.
inline constexpr int rediscr_plain_stretch = 4990;

// The n points of x, y with their flags f (loop_point_flag, or
// plain_point_flag for a point of a stretch that may be thinned) thinned
// at chord tolerance tol into m points xo, yo (resized to m). Plain
// stretches are filtered at 0.01 tol rad. Runs of the results keep one
// accumulated deviation for the redundancy test between calls. A contour
// whose kept points alone reach the capacity stops the run.
void rediscr(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> f, int& m,
             std::vector<float>& xo, std::vector<float>& yo);

void reset_rediscr();  // for tests: the accumulated deviation back to 0

}  // namespace levelcorners
