// The test run each time a point is appended to a growing plane polyline:
// is the point before it redundant, so that the new point may take its
// place? Coincident points, straight runs and small backtracks are.
#pragma once

#include <span>

namespace levelcorners {

// P(n) was just appended to the n points (n >= 1) of x, y. flag 1 when
// P(n-1) is redundant: P(n) within 0.001 of it in x and y; a turn at it
// below 0.001 rad while the accumulated deviation acc is below 0.001 (acc
// then grows by half the turn); the segment P(n-1)P(n) meeting
// P(n-3)P(n-2); or P(n-1) within 0.005 of P(n-3)P(n-2), or P(n-2) within
// 0.005 of P(n-1)P(n), with its foot on that segment. The caller drops
// P(n-1) on flag 1 and resets acc to 0 when it keeps the point.
void redunpt(int n, std::span<const float> x, std::span<const float> y, float& acc, int& flag);

}  // namespace levelcorners
