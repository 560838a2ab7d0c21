// The corner loop: where a traced contour cuts across a sharp corner of
// the part with one short segment Q1Q2, the path that follows the
// Z-section of the tool-centre surface around the corner instead. The
// section is cut in a window around the corner, the two ends are moved
// onto it, the section is probed across Q1Q2 at a list of positions and
// the points found are reduced to a polyline running from Q1 to Q2.
#pragma once

#include <span>
#include <vector>

#include "programs/levelcorners/contour_points.h"

namespace levelcorners {

// Positions probed across a corner: at most this many in all, and this
// many at the uniform spacing of 0.01.
inline constexpr int position_capacity = 1000;
inline constexpr int uniform_position_limit = 990;
// The loop points (the probe hits with both ends) are never more than this.
inline constexpr int loop_point_capacity = 1000;

// The loop of the corner Q1Q2 of a contour at Z zc, s the tolerance and d
// the section spacing of the run, mode3d 1 in 3-D contour mode: n points
// lx, ly (resized to n). n = 1 when no loop is built: no section feature
// within 0.03 of an end, or a loop turning back on itself (lx[0] is then
// Q1, or the first point of the rejected loop).
void cornloop(int mode3d, float s, float d, PlanePoint q1, PlanePoint q2, float zc, int& n, std::vector<float>& lx,
              std::vector<float>& ly);

// The regular positions of a corner of length lab: 0.01, a tenth of it at
// a time while at least a tenth remains, and its length less 0.01.
std::vector<float> corner_positions(float lab);

// Whether t lies within 0.002 of one of the first n positions.
bool poslist(int n, std::span<const float> positions, float t);
// Whether t lies within 0.0001 of one of the first n kink positions.
bool iskink(int n, std::span<const float> kinks, float t);
// Whether the polyline of n points turns sharply right (by more than 0.5
// rad) more than once.
bool loopbad(int n, std::span<const float> x, std::span<const float> y);

}  // namespace levelcorners
