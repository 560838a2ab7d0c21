// Geometry of points and segments in the plane: segment crossing and
// proximity, the sideways offset and the extension of a segment, the signed
// area of a triangle, turn signs and the point dividing a segment.
//
// Inputs come first, then the outputs, written through references; a flag
// is 1 for yes and 0 for no. Each value is evaluated in double and stored
// as float; a degenerate input gives marker_value (geometry/marker.h) where
// told.
#pragma once

namespace geometry {

// The crossing of the segments P1P2 and P3P4. flag 1 and (xi, yi) when they
// meet: where two ends coincide (both coordinates within 1e-7) that end, else
// the crossing of their lines, accepted up to 0.002 beyond the ends of either
// segment. flag 0 otherwise (also for parallel segments without a common
// end), and xi, yi are then meaningless.
void interseg(int& flag, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& xi,
              float& yi);

// a = signed area of the triangle P1 P2 P3, positive counter-clockwise.
void triarea(float x1, float y1, float x2, float y2, float x3, float y3, float& a);

// (xo, yo) = (P1 + k P2) / (1 + k); marker_value for both when |k + 1| <= 1e-5.
void ratiopt(float x1, float y1, float x2, float y2, float k, float& xo, float& yo);

// The segment P1P2 moved sideways by |d|: side +1 to the left of P1 to P2,
// side -1 to the right, whatever the sign of d; side 0 moves it by d to the
// right (to the left for a negative d). All four marker_value when |P1P2| < 1e-5.
void offseg(int side, float x1, float y1, float x2, float y2, float d, float& ox1, float& oy1, float& ox2,
            float& oy2);

// flag 1 when the segments P1P2 and P3P4 come within d of each other: a foot
// of an end on the other segment closer than d in |dx| + |dy|, a crossing,
// or two ends closer than d.
void segnear(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float d, int& flag);

// s = sign of (P1 - O) x (P2 - O): +1 when O, P1, P2 turn counter-clockwise,
// -1 clockwise, 0 only for an exact 0.
void turnsign(float x1, float y1, float x2, float y2, float ox, float oy, int& s);

// s = sign of (P2 - P1) x (P4 - P3), 0 when its magnitude is below 1e-4.
void segsign(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int& s);

// The point at distance d beyond one end of P1P2 on its line: beyond P1 for
// end 1, beyond P2 otherwise. That end itself when d < 1e-5; marker_value
// for both when |P1P2| < 1e-5.
void extseg(float x1, float y1, float x2, float y2, float d, int end, float& xo, float& yo);

}  // namespace geometry
