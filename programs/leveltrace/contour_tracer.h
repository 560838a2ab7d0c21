// The tracer of one level: starts contour after contour, follows each from
// point to point in one direction and then in the other, and hands every
// piece to the sink. The points it writes or passes over become used, so
// the level is done when no start is left.
#pragma once

#include <array>

#include "programs/leveltrace/contour_sink.h"
#include "programs/leveltrace/crossing_solutions.h"
#include "programs/leveltrace/level_points.h"
#include "programs/leveltrace/point_searches.h"
#include "programs/leveltrace/trace_spacing.h"

namespace leveltrace {

// Traces all contour pieces of the level into the sink. The points are
// expected after allfree and isolated; their availability flags are left as
// the trace leaves them, so the driver can collect the unused ones.
void trace_level(LevelPoints& points, const TraceSpacing& spacing, ContourSink& sink);

class ContourTracer {
 public:
  ContourTracer(LevelPoints& points, const TraceSpacing& spacing, ContourSink& sink);

  void trace();  // every contour of the level

  // Looks for the next start from list 1, index 1 on; when one is found,
  // writes its first points (start, solutions, second point) and returns true.
  bool startcont();

  // The state of the trace, for tests.
  int start_list() const { return ls_; }
  int start_index() const { return is_; }
  int current_list() const { return l_; }
  int current_index() const { return i_; }
  int direction() const { return dir_; }

 private:
  // Follows the current piece until no point continues it; returns the
  // perpendicular list of its last step (0 when none applied).
  int follow();
  void reverse();
  void release_last_point();
  void resetbest();
  void find_solutions(int l2, const Point3& a, const Point3& b);
  void write(const ListPoint& p) { sink_.point(contour_point(p)); }

  LevelPoints& points_;
  const TraceSpacing spacing_;
  ContourSink& sink_;

  ListPoint s_;  // start point with its attribute
  int ls_ = 0;
  int is_ = 0;
  Point3 p2_;    // the point after the start
  Point3 prev_;
  Point3 cur_;
  int l_ = 0;
  int i_ = 0;
  int dir_ = 0;
  std::array<BestCandidate, 4> best_{};
  Solutions solutions_;
};

}  // namespace leveltrace
