// The shortest chain through a set of points from the first to the last,
// made of links no longer than a threshold that grows from dmin to dmax.
#pragma once

#include <span>
#include <vector>

namespace geometry {

// Most points shortch takes; more stops the run with the console line " n > 300".
inline constexpr int shortch_capacity = 300;

// Tries the thresholds dmin, dmin + s, ... up to dmax, s = max(|dmax - dmin| / 4, 0.2),
// and for the first one that links point 1 to point n: len = the chain's
// plane length, and path (n entries) ends with the chain's point numbers,
// path[n - 1] = n back to point 1, the leading entries 0. No such threshold:
// len 0 and path all 0. The z of a point plays no part in a link's length.
void shortch(float dmin, float dmax, int n, std::span<const float> x, std::span<const float> y,
             std::span<const float> z, std::vector<int>& path, float& len);

}  // namespace geometry
