// Thinning of 3-D polylines given as point lists: three arrays x, y, z of
// which element i - 1 is point i, n points in use. Marker points (x at or
// above marker_limit) pass through unchanged, with both of their
// neighbours, so one call reduces every polyline of a list. The outputs are
// resized to the m points of the result; an output may be the input array.
#pragma once

#include <span>
#include <vector>

namespace geometry {

// Most points angfilt returns: it starts again with a doubled tolerance
// whenever its result would reach 9999 points.
inline constexpr int angfilt_capacity = 9998;
// Most points polyred returns: at most 4999 filtered points and the last point.
inline constexpr int polyred_capacity = 5000;

// Removes the vertices where the polyline turns by less than tol radians
// (at least 0.0001), or turns back on itself, or repeats its point; once the
// half-angles of the vertices removed in a row add up to 0.005 the next one
// is kept and a new run starts. The first and last points are kept.
void angfilt(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> z, int& m,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo);

// Angle-filters with tolerances 0.005, 0.010, ... until at most 4999 points
// are left, then (for tol >= 0.01 and 3 points or more) replaces runs of
// points by chords from which none of them lies more than tol away. The
// result starts with the first point and ends with the last.
//
// Both stop the run with a fatal message when the points cannot be thinned
// below the capacity at any tolerance (pieces too short to lose a point).
void polyred(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> z, int& m,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo);

}  // namespace geometry
