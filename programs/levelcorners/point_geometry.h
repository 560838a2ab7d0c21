// The plane geometry routines on plane points of the corner routines:
// each a call of the geometry library with z = 0.
#pragma once

#include <optional>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/levelcorners/contour_points.h"

namespace levelcorners {

inline float distance(PlanePoint p, PlanePoint q) { return geometry::plane_distance(p.x, p.y, q.x, q.y); }

// The signed area of the triangle abc, positive when it turns left.
inline float area(PlanePoint a, PlanePoint b, PlanePoint c) {
  float s = 0.0f;
  geometry::triarea(a.x, a.y, b.x, b.y, c.x, c.y, s);
  return s;
}

// The unoriented angle between the directions ab and cd (0 to pi/2).
inline float angle(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
  float t = 0.0f;
  geometry::angvec(a.x, a.y, 0.0f, b.x, b.y, 0.0f, c.x, c.y, 0.0f, d.x, d.y, 0.0f, t);
  return t;
}
// The turn of the polyline at b.
inline float turn(PlanePoint a, PlanePoint b, PlanePoint c) { return angle(a, b, b, c); }

// The distance of p from the line ab.
inline float line_distance(PlanePoint p, PlanePoint a, PlanePoint b) {
  float d = 0.0f;
  geometry::distpl3(p.x, p.y, 0.0f, a.x, a.y, 0.0f, b.x, b.y, 0.0f, d);
  return d;
}

// The foot of p on the segment ab, when it lies on it.
inline std::optional<PlanePoint> foot(PlanePoint p, PlanePoint a, PlanePoint b) {
  int on = 0;
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  geometry::footseg(on, p.x, p.y, 0.0f, a.x, a.y, 0.0f, b.x, b.y, 0.0f, fx, fy, fz);
  if (on != 1) return std::nullopt;
  return PlanePoint{fx, fy};
}

// Where the segments a1a2 and b1b2 meet.
inline std::optional<PlanePoint> crossing(PlanePoint a1, PlanePoint a2, PlanePoint b1, PlanePoint b2) {
  int meet = 0;
  float xi = 0.0f, yi = 0.0f;
  geometry::interseg(meet, a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, xi, yi);
  if (meet != 1) return std::nullopt;
  return PlanePoint{xi, yi};
}

// (p + k q) / (1 + k): the point k / (1 + k) of the way from p to q.
inline PlanePoint divide(PlanePoint p, PlanePoint q, float k) {
  PlanePoint r;
  geometry::ratiopt(p.x, p.y, q.x, q.y, k, r.x, r.y);
  return r;
}

}  // namespace levelcorners
