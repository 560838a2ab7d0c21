// The size test of a treated contour: one that fits inside a square of
// side 2d is too small to machine and is dropped.
#pragma once

#include <span>

namespace levelcorners {

// flag 0 when the n points of x, y span less than 2d in x and in y, else 1.
void smallcnt(float d, int n, std::span<const float> x, std::span<const float> y, int& flag);

}  // namespace levelcorners
