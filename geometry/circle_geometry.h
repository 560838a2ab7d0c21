// Circles in the plane: chords, crossings of a circle with an axis-parallel
// line or with another circle, the centre of an arc through two points, and
// the crossings of an axis-parallel segment with the outline of the band
// around a segment.
//
// Inputs first, outputs through references; each value evaluated in double
// and stored as float; marker_value (geometry/marker.h) where told.
#pragma once

#include <vector>

namespace geometry {

// w = chord of the circle of radius r at depth h from its rim,
// 2 r sqrt(1 - (1 - h/r)^2); 0 unless r > 0.
void chordlen(float r, float h, float& w);

// The two crossings of the circle (cx, cy, r) with the line x = q (kind 1:
// o1, o2 = cy +- sqrt(r^2 - (cx - q)^2)) or y = q (any other kind:
// o1, o2 = cx +- sqrt(...)), the + root first.
void circline(int kind, float r, float cx, float cy, float q, float& o1, float& o2);

// The centre of the circle of radius |r| through P1 and P2: on the left of
// P1 to P2 for r >= 0, on the right for r < 0; the midpoint when the points
// are more than 2|r| apart. marker_value for both when P1 = P2.
void arccentre(float x1, float y1, float x2, float y2, float r, float& xc, float& yc);

// The two crossings A and B of the circles (P1, |r1|) and (P2, |r2|), A on
// the right of P1 to P2 for r1 >= 0 (on the left for r1 < 0), B mirrored.
// All four marker_value when the circles do not meet, and when the crossing
// is undefined (equal centres or r1 = 0).
void circint(float x1, float y1, float r1, float x2, float y2, float r2, float& xa, float& ya, float& xb, float& yb);

// The crossings of the axis-parallel segment S = P1P2 with the outline of
// the band of half-width r around T = P3P4: the hits on the four sides of
// the band's rectangle, then for each end E of T (P3, then P4) that lies
// closer than r - 0.001 to the line of S both crossings of the circle
// (E, r) with that line, whether on S or not. count = the number of
// points (at most 8) in xo, yo; 0 when S is neither vertical nor horizontal.
void capsint(float r, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int& count,
             std::vector<float>& xo, std::vector<float>& yo);

}  // namespace geometry
