// What a block of corner loops stands for in 3-D contour mode: a real
// corner of the part (up to two corner points), a single sharp point, or
// nothing. The block's sharpest left turns are the candidates; a block
// that samples one small radius is a rounded corner and has no corner
// point.
#pragma once

#include <span>

#include "programs/levelcorners/contour_points.h"

namespace levelcorners {

inline constexpr float no_block_point = 99999.0f;

struct BlockPoints {
  PlanePoint c1{no_block_point, no_block_point};  // corner points
  PlanePoint c2{no_block_point, no_block_point};
  PlanePoint s1{no_block_point, no_block_point};  // the single sharp point
};

// Whether a point of the result is there to be written (its x below 99990).
bool block_point_set(PlanePoint p);

// The points of the block of n points x, y.
BlockPoints classblk(int n, std::span<const float> x, std::span<const float> y);

// The mean radius of the small circles (below 1.0) through point triples
// of the block, from at most 91 triples; 0 when most of them agree within
// 0.1 (a regular small arc); 99999.0 when there is no measure.
float meancirc(int n, std::span<const float> x, std::span<const float> y);

// The radius of the circle through three points; 99999.0 for collinear ones.
float circrad(PlanePoint p1, PlanePoint p2, PlanePoint p3);

}  // namespace levelcorners
