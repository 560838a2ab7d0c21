// The window searches of the tracer: the partner that makes a start point
// the first step of a contour, the cell test that refuses an ambiguous
// start, and the next point of a trace.
#pragma once

#include "programs/leveltrace/level_points.h"
#include "programs/leveltrace/trace_spacing.h"

namespace leveltrace {

// The best candidate of a search: squared distance and index (0: none).
struct BestCandidate {
  float d2 = 999.0f;
  int index = 0;
};

// The nearest available point of list k at or after index i0 within r of S
// in x and in y (bounds included); the first of equal distances wins. On
// the x lists a point of S's own section (x within 0.01) is passed over.
// Returns its index, or 0.
int partner(const LevelPoints& points, int k, const Point3& s, int i0, const TraceSpacing& sp);

// False when the grid cell beside start point S on list k holds two or more
// available crossings of the other family. The cell's origin is the first
// point of the first perpendicular list, or of the second when the first is
// empty; with both empty there is nothing to count and the start is accepted.
// Throws services::RealToIntError when S lies too many cells from the origin
// to number its cell.
bool cellcheck(const LevelPoints& points, int k, const Point3& s, const TraceSpacing& sp);

// The nearest available point of list l within 1.3 r of CUR (bounds
// included) that the trace from PREV through CUR can turn to by at most 60
// degrees; the first of equal distances wins. Points of the window nearer
// to CUR than the near limit are consumed on the way. The result is left in
// best (reset first) and its index returned, or 0.
int nextpoint(LevelPoints& points, int l, const Point3& prev, const Point3& cur,
              const TraceSpacing& sp, BestCandidate& best);

}  // namespace leveltrace
