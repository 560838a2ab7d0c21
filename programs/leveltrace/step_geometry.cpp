#include "programs/leveltrace/step_geometry.h"

#include <cmath>

namespace leveltrace {

float dist2(const Point3& a, const Point3& b) {
  const ext dx = ext{a.x} - b.x;
  const ext dy = ext{a.y} - b.y;
  return static_cast<float>(dx * dx + dy * dy);
}

float turncos(const Point3& a, const Point3& b, const Point3& c) {
  const ext ux = ext{b.x} - a.x;
  const ext uy = ext{b.y} - a.y;
  const ext vx = ext{c.x} - b.x;
  const ext vy = ext{c.y} - b.y;
  const ext lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
  if (!(lengths > 0.0)) return -1.0f;
  const float cosine = static_cast<float>((ux * vx + uy * vy) / lengths);
  return cosine >= 0.5f ? cosine : -1.0f;
}

// Along an x list, a step whose y changes by more than t crosses sections at
// constant y. Which list holds those crossings follows from the side the
// higher ground lies on: on a falling crossing (list 1) with y growing with
// x, the contour meets the y sections where they rise (list 4).
int crosslist(int k, const Point3& a, const Point3& b, float t) {
  const bool along_x = is_x_list(k);
  const float a_sort = sort_coordinate(k, a);
  const float b_sort = sort_coordinate(k, b);
  const Point3& lo = b_sort < a_sort ? b : a;
  const Point3& hi = b_sort < a_sort ? a : b;
  const ext lo_c = cross_coordinate(k, lo);
  const ext hi_c = cross_coordinate(k, hi);
  if (lo_c <= hi_c + t && hi_c <= lo_c + t) return 0;
  const bool grows = hi_c > lo_c + t;
  const bool first_of_family = k == 1 || k == 3;
  if (along_x) {
    if (grows) return first_of_family ? 4 : 3;
    return first_of_family ? 3 : 4;
  }
  if (grows) return first_of_family ? 2 : 1;
  return first_of_family ? 1 : 2;
}

int dirsign(int k, const Point3& a, const Point3& b) {
  const bool along_x = is_x_list(k);
  const bool first_of_family = k == 1 || k == 3;
  const bool grows = along_x ? b.x > a.x : b.y > a.y;
  // The first list of the x family and the second of the y family count a
  // growing step as +1, the other two a step that does not grow.
  return grows == (first_of_family == along_x) ? 1 : -1;
}

}  // namespace leveltrace
