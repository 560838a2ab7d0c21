// The crossings of the other family that lie between the two ends of a
// step: found in a box around the step, written between its ends in the
// order of their distance from its first end.
#pragma once

#include <array>

#include "programs/leveltrace/contour_sink.h"
#include "programs/leveltrace/level_points.h"
#include "programs/leveltrace/trace_spacing.h"

namespace leveltrace {

struct Solution {
  int index = 0;     // in the perpendicular list searched
  float d2 = 0.0f;   // squared distance from the first end of the step
};

// Up to six solutions are kept; more are counted only, since at most two
// are ever written.
struct Solutions {
  static constexpr int capacity = 6;
  std::array<Solution, capacity> stored{};
  int nbsol = 0;

  int stored_count() const { return nbsol < capacity ? nbsol : capacity; }
  void add(int index, float d2);
};

// Searches list l2 in the box of A and B widened by t (bounds included).
// A point nearer than the near limit to either end is consumed: marked used
// and never written. The others become the solutions, replacing the earlier
// content of the buffer.
void between(LevelPoints& points, int l2, const Point3& a, const Point3& b,
             const TraceSpacing& s, Solutions& solutions);

// For a step that stays on a level line: the crossings of both
// perpendicular lists inside its box are all used up, none written.
void crossboth(LevelPoints& points, int k, const Point3& a, const Point3& b,
               const TraceSpacing& s, Solutions& solutions);

// Writes one or two solutions of list l2, the one nearer the step's first
// end first (the second found when both are as near), and marks them used.
// Any other number of solutions writes nothing and leaves them available.
void writesol(LevelPoints& points, int l2, const Solutions& solutions, ContourSink& sink);

// The point record of a list point.
ContourPoint contour_point(const ListPoint& p);

}  // namespace leveltrace
