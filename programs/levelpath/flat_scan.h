// Scan strokes over a flat area: for a region bounded by closed contours,
// the short pieces of axis-parallel scan lines that a tool of radius R can
// follow without coming nearer than R to a contour, their midpoints linked
// into polylines.
//
// A polyline here is n points x, y (element i - 1 is point i); a point
// whose x is 99990 or more is a marker that separates contours, never a
// point. Outputs are point lists whose polylines are separated by marker
// points (99999.0, 99999.0).
#pragma once

#include <span>
#include <vector>

namespace levelpath {

// A stroke: the part of one scan line from (x1, y1) to (x2, y2), ascending
// along the line.
struct Stroke {
  float x1, y1, x2, y2;
  bool operator==(const Stroke&) const = default;
};

inline constexpr int stroke_capacity = 9999;

// `flatscan`: the strokes of the region bounded by the contours for a tool
// of radius r, linked by midlink into count points in xo, yo, and the
// spacing a of the scan lines: 1 % of the region's larger extent, within
// 0.2 and a cap of 2.0, at most r / 4. Lines x = constant come first; lines
// y = constant are used only near the strokes of the first ones (bandtest),
// or, when those gave none, only when the region is at most 4 a wider than
// 2 r in x (else count 0). A stroke table that fills up restarts the scan
// with the cap one larger; when that no longer widens the spacing the run
// stops with the fatal message of "flatscan".
void flatscan(int n, std::span<const float> x, std::span<const float> y, float r, float& a, int& count,
              std::vector<float>& xo, std::vector<float>& yo);

// `lineint`: the crossings of the polyline with the line x = v (dir 1,
// from y = lo to hi) or y = v (dir 2, from x = lo to hi), the coordinate
// across the line set to v exactly. From the first segment with an end
// within 0.0001 of the line on, the line is moved to v + 0.001 so that it
// passes beside the vertex; an odd count is tried again once with the line
// at v + 0.001, and count is 0 when it stays odd.
void lineint(int n, std::span<const float> x, std::span<const float> y, int dir, float v, float lo, float hi,
             int& count, std::vector<float>& xi, std::vector<float>& yi);

// `segtrim`: the parts of the axis-parallel segment P1P2 (vertical within
// 0.0001 in x, horizontal within 0.0001 in y, else count 0) that stay
// clear of the band of half-width r around every segment of the polyline,
// as count points in xo, yo, two a piece, each piece 0.001 inside its free
// run. The segment's line is extended by ext at both ends to cut the
// bands. Without any band across it, and for a free run that reaches past
// P2, nothing is given.
void segtrim(int n, std::span<const float> x, std::span<const float> y, float x1, float y1, float x2, float y2, float r,
             float ext, int& count, std::vector<float>& xo, std::vector<float>& yo);

// `bandtest`: flag 1 when y1 - 5 a < v < y2 + 5 a for one of the first k
// strokes, else 0.
void bandtest(int k, std::span<const Stroke> strokes, float v, float a, int& flag);

// `midlink`: the midpoints of the first k1 strokes (lines x = constant)
// linked in order of x, then those of the others in order of y, into
// polylines of at least three points: each next midpoint lies beyond the
// last one by more than 0.01 and at most 1.7 a, nearer than r, without a
// turn of more than 0.5 radian. count points in xo, yo.
void midlink(std::span<const Stroke> strokes, float a, float r, int k1, int& count, std::vector<float>& xo,
             std::vector<float>& yo);

}  // namespace levelpath
