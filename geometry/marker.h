// The marker value of point lists and geometry results. It separates the
// polylines that share one point list, and the geometry routines write it
// into every output of a degenerate input (equal points, a null direction,
// parallel lines), so callers test both the same way.
#pragma once

namespace geometry {

inline constexpr float marker_value = 99999.0f;
inline constexpr float marker_limit = 99990.0f;  // a coordinate at or above it is a marker

inline bool is_marker(float coordinate) { return coordinate >= marker_limit; }

}  // namespace geometry
