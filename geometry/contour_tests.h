// Tests on closed plane contours: on which side of a segment a point lies,
// whether a point lies inside a contour, and which way a contour runs.
// A contour is n points in x, y (x[i - 1] is point i) that repeats its
// first point at its end; points with x above marker_limit are markers
// and are skipped where told.
#pragma once

#include <span>

namespace geometry {

// s = +1 when P lies below the line of the segment P1P2, -1 above it, 0 on
// it; s = 0 also for a vertical segment and when px lies outside the
// segment's x range.
void crossdir(float x1, float y1, float x2, float y2, float px, float py, int& s);

// mode 0: flag 1 when P lies inside the contour; any other mode: flag 1
// when it lies outside. Inside means that the vertical line through P meets
// an odd number of segments above P and an odd number below it. A test
// point whose x lies within 0.001 of a point's x is moved by 0.001 first
// (its x only, and only for this test), so that it never passes through a
// vertex. With mode 0 a point outside the box of the contour, or on its
// edge, is outside. Fewer than 3 points: flag 0 for either mode.
void inpoly(int mode, float px, float py, int& flag, int n, std::span<const float> x, std::span<const float> y);

// dir = -1 for a clockwise contour, +1 otherwise: each sampled segment of
// at least 0.1 (every one, or one in int(n / 10) beyond 50 points) is moved
// by min(d / 10, 1) to its left, and the contour runs clockwise when fewer
// of the moved midpoints lie inside than outside. d <= 0 is replaced by 0.2
// in the caller's variable.
void contdir(int n, std::span<const float> x, std::span<const float> y, float& d, int& dir);

}  // namespace geometry
