// The corner treatment of one chamfered contour: the traced contours cut
// every sharp corner of the part with one short segment where the real
// corner lies between two sections. Each such cut is found, its ends
// balanced and the cut rebuilt as a corner loop fitted to the section of
// the model. Outside 3-D contour mode the treated contour is thinned,
// dropped when it is small, and written as a contour of path records; in
// 3-D contour mode the loops and the sharp vertices go to their xyz files.
#pragma once

#include <cstdint>
#include <span>

#include "programs/levelcorners/contour_points.h"

namespace levelcorners {

// The settings of the run that the treatment reads.
struct CornerSettings {
  int nocorner = 0;  // 1: "?CFG/zcor.not" was found
  int dircode = 0;   // 2 writes every contour reversed
  int mode3d = 0;    // 3-D contour mode
  float s = 0.0f;    // tolerance: above 0.05 no corner is searched
  float d = 0.0f;    // section spacing
  float a = 0.0f;    // the least turn of a sharp vertex (3-D contour mode)
  std::int32_t kind = 0;  // the move kind of the points written
};

// The units of the files written: "$TMP/zone.res" and "$TMP/t4.res" in
// 3-D contour mode, else "$TMP/tslcon.inf".
struct CornerUnits {
  int zone = 0;
  int t4 = 0;
  int inf = 0;
};

// Treats and writes the contour of n points x, y at Z zc, moving some of
// its vertices in place; returns the number of corners found.
int corncont(const CornerSettings& settings, const CornerUnits& units, int n, std::span<float> x,
             std::span<float> y, float zc);

// Whether the short segment P1P2 between the sides P0P1 and P2P3 cuts off
// a corner: both turns left, sharp enough (amin) and neither below tol,
// and the side lines meeting beyond P1 and outside P2P3.
bool iscorner(PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3, float amin, float tol);

// The ends Q1, Q2 of the corner P1P2, one of them moved back along its
// side so that both lie at the same distance from the meeting point of
// the side lines.
void cornadj(float d, PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3, PlanePoint& q1, PlanePoint& q2);

// Output points of the treatment before thinning: at most this many are
// output before a segment is examined; past it the contour is written as
// it stands.
inline constexpr int corner_output_limit = 9950;

}  // namespace levelcorners
