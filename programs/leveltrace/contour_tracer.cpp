#include "programs/leveltrace/contour_tracer.h"

#include "programs/leveltrace/step_geometry.h"

namespace leveltrace {

void trace_level(LevelPoints& points, const TraceSpacing& spacing, ContourSink& sink) {
  ContourTracer(points, spacing, sink).trace();
}

ContourTracer::ContourTracer(LevelPoints& points, const TraceSpacing& spacing, ContourSink& sink)
    : points_(points), spacing_(spacing), sink_(sink) {}

// Every contour leaves its start point or its second point used for good,
// so the loop over the contours ends.
void ContourTracer::trace() {
  while (startcont()) {
    p2_ = cur_;
    bool first_direction = true;
    for (;;) {
      const int l2 = follow();
      release_last_point();
      sink_.piece_end(dir_, l2 != 0 ? PieceEnd::perpendicular_searched : PieceEnd::no_perpendicular);
      if (!first_direction) break;
      first_direction = false;
      points_.at(ls_, is_).available = false;
      reverse();
    }
  }
}

bool ContourTracer::startcont() {
  for (int k = 1; k <= 4; ++k) {
    for (int i = 1; i <= points_.list(k).count(); ++i) {
      ListPoint& start = points_.at(k, i);
      if (!start.available) continue;
      s_ = start;
      ls_ = k;
      is_ = i;
      prev_ = s_;
      start.available = false;

      const int j = partner(points_, k, s_, i, spacing_);
      if (j == 0) {
        start.available = true;
        continue;
      }
      cur_ = points_.at(k, j);
      l_ = k;
      i_ = j;
      if (!cellcheck(points_, k, s_, spacing_)) {
        start.available = true;
        continue;
      }

      const int l2 = crosslist(k, s_, cur_, spacing_.t);
      dir_ = dirsign(k, s_, cur_);
      if (l2 == 0) {
        crossboth(points_, k, s_, cur_, spacing_, solutions_);
      } else {
        find_solutions(l2, s_, cur_);
      }
      write(s_);
      writesol(points_, l2, solutions_, sink_);
      write(points_.at(k, j));
      points_.at(k, j).available = false;
      return true;
    }
  }
  return false;
}

int ContourTracer::follow() {
  for (;;) {
    resetbest();
    const int j = nextpoint(points_, l_, prev_, cur_, spacing_, best_[static_cast<std::size_t>(l_ - 1)]);
    if (j != 0) {
      const Point3 next = points_.at(l_, j);
      const int l2 = crosslist(l_, cur_, next, spacing_.t);
      solutions_.nbsol = 0;
      if (l2 != 0) find_solutions(l2, cur_, next);
      prev_ = cur_;
      writesol(points_, l2, solutions_, sink_);
      cur_ = next;
      i_ = j;
      write(points_.at(l_, i_));
      points_.at(l_, i_).available = false;
      continue;
    }
    // No continuation on this family: the contour may go on along the
    // sections of the other one. No solutions are inserted on such a switch.
    const int l2 = crosslist(l_, prev_, cur_, spacing_.t);
    if (l2 != 0) {
      const int j2 = nextpoint(points_, l2, prev_, cur_, spacing_, best_[static_cast<std::size_t>(l2 - 1)]);
      if (j2 != 0) {
        prev_ = cur_;
        l_ = l2;
        i_ = j2;
        cur_ = points_.at(l_, i_);
        write(points_.at(l_, i_));
        points_.at(l_, i_).available = false;
        continue;
      }
    }
    return l2;
  }
}

// The way back starts at the start point, away from the second point. The
// current index keeps its value from the forward trace, so a way back that
// finds nothing releases that trace's last point, not the start point.
void ContourTracer::reverse() {
  prev_ = p2_;
  cur_ = s_;
  write(s_);
  l_ = ls_;
  dir_ = -dir_;
}

// The last point may still be the first point of the way back or of a
// neighbouring contour. After a way back that found nothing, the index is
// the forward trace's, taken in the start's list: it may lie past that
// list's end, and then there is no point to release.
void ContourTracer::release_last_point() {
  if (i_ >= 1 && i_ <= points_.list(l_).count()) points_.at(l_, i_).available = true;
}

void ContourTracer::resetbest() { best_.fill(BestCandidate{}); }

void ContourTracer::find_solutions(int l2, const Point3& a, const Point3& b) {
  between(points_, l2, a, b, spacing_, solutions_);
  if (solutions_.nbsol > 2) sink_.warning(too_many_solutions_text);
}

}  // namespace leveltrace
