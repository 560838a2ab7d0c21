// Offsets of closed plane contours. Every contour of a point list is moved
// by d to the left of its direction of travel (inward for a
// counter-clockwise contour, outward for a clockwise one); the corners that
// open up are filled with arcs whose chords deviate by at most 0.01, the
// parts that come too close to the contour or cross themselves are cut
// away, and the offsets of all contours are trimmed against each other
// into closed loops. When loops cannot be closed the distance is raised a
// little and the work done again.
//
// A point list is n points in x, y (x[i - 1] is point i); a point with x at
// or above marker_limit is a marker. The outputs are resized to the m
// points of the result.
//
// A failure gives a status under the current library profile; the
// programs whose profile names a stopping form (services/library_profile.h)
// stop the run with that form's console message instead.
#pragma once

#include <span>
#include <vector>

namespace geometry {

// The status of an offset.
namespace offset_status {
inline constexpr int ok = 0;
inline constexpr int capacity = 1;      // a contour, the raw offset, the result or the pieces are full
inline constexpr int open_contour = 2;  // a contour's ends lie 0.2 or more apart
inline constexpr int not_closed = 3;    // offcont raised the distance by more than 1.0 in vain
inline constexpr int trim_not_closed = 4;  // the trimmed loops did not close even at d + 0.05
}  // namespace offset_status

// Capacities that a caller can meet; each gives offset_status::capacity.
inline constexpr int offset_contour_points = 20000;  // a contour reaching it is refused
inline constexpr int offset_result_points = 20000;
inline constexpr int offset_pieces = 500;
inline constexpr int offset_raw_points = 19950;

// Offsets every contour of the list; each contour is a run of points ended
// by a marker (points after the last marker are ignored), and one whose
// ends lie less than 0.2 apart is closed. Result: each loop ends with its
// first point repeated and, when the result has more than one loop, a
// marker point (99999, 99999). A counter-clockwise contour whose offset
// vanishes empties the whole result (m = 0). An offset distance d <= 0
// gives no result. Any ier other than ok means a failed offset; m and the
// points then hold what was done, possibly nothing.
void cur11s(float d, int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
            std::vector<float>& yo, int& ier);

// Offsets one contour into loops, each followed by a marker point. dir 1
// keeps the parts inside the contour, -1 those outside, any other value
// both. When loops cannot be closed the distance is raised (d + 0.05, then
// by 0.2 at a time on the contour reduced with chord 0.2, which overwrites
// the caller's n, x, y) up to d + 1.05. d <= 0 returns at once, m, xo, yo
// and ier untouched; a failure gives m = 0.
void offcont(int dir, float d, int& n, std::vector<float>& x, std::vector<float>& y, int& m, std::vector<float>& xo,
             std::vector<float>& yo, int& ier);

// Trims np closed pieces, piece k being points ends[k - 2] + 1 to
// ends[k - 1] of the m points in x, y, against each other and joins what is
// left into loops, each with its first point again and a marker point. One
// piece is the result as it stands. flag 1 when a loop cannot be closed.
void trimlps(int m, int np, std::span<const float> x, std::span<const float> y, std::span<const int> ends, int& mo,
             std::vector<float>& xo, std::vector<float>& yo, int& flag);

}  // namespace geometry
