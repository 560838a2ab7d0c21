// Point lists for the tests of the contour routines, and an independent
// measure of a point's distance from a contour.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "geometry/marker.h"
#include "services/library_profile.h"

namespace geometry::testing {

struct P2 {
  float x, y;
  bool operator==(const P2&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const P2& p) { return os << "(" << p.x << ", " << p.y << ")"; }

inline constexpr P2 marker_point{marker_value, marker_value};

struct PointList {
  std::vector<float> x, y;

  PointList() = default;
  PointList(std::initializer_list<P2> points) { add(points); }
  void add(P2 p) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  void add(std::initializer_list<P2> points) {
    for (const P2& p : points) add(p);
  }
  void add(const PointList& more) {
    for (const P2& p : more.points()) add(p);
  }
  void mark() { add(marker_point); }
  int n() const { return static_cast<int>(x.size()); }
  P2 at(int i) const { return {x[static_cast<std::size_t>(i - 1)], y[static_cast<std::size_t>(i - 1)]}; }
  std::vector<P2> points() const {
    std::vector<P2> all;
    for (int i = 1; i <= n(); ++i) all.push_back(at(i));
    return all;
  }
  // The runs of points between markers.
  std::vector<PointList> loops() const {
    std::vector<PointList> all(1);
    for (const P2& p : points()) {
      if (is_marker(p.x))
        all.emplace_back();
      else
        all.back().add(p);
    }
    if (all.back().n() == 0) all.pop_back();
    return all;
  }
};

// k + 1 points of a circle, the last on the first, counter-clockwise or clockwise.
inline PointList circle(double cx, double cy, double r, int k, bool ccw) {
  PointList l;
  for (int i = 0; i <= k; ++i) {
    const double a = 2.0 * M_PI * (ccw ? i : k - i) / k;
    l.add(P2{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
  }
  return l;
}

// The corners of an axis-parallel rectangle, closed, counter-clockwise or clockwise.
inline PointList rectangle(float x0, float y0, float x1, float y1, bool ccw) {
  if (ccw) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

inline PointList reversed(const PointList& l) {
  PointList r;
  for (int i = l.n(); i >= 1; --i) r.add(l.at(i));
  return r;
}

// Distance of (px, py) from the segments of the lists, markers skipped.
inline double distance_from(double px, double py, const std::vector<PointList>& contours) {
  double best = 1e30;
  for (const PointList& c : contours) {
    for (int i = 1; i < c.n(); ++i) {
      const P2 a = c.at(i), b = c.at(i + 1);
      if (is_marker(a.x) || is_marker(b.x)) continue;
      const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
      const double l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / l2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(px - (a.x + t * dx), py - (a.y + t * dy)));
    }
  }
  return best;
}

// Twice the signed area of a closed loop: positive counter-clockwise.
inline double signed_area(const PointList& l) {
  double s = 0.0;
  for (int i = 1; i < l.n(); ++i) s += double{l.at(i).x} * l.at(i + 1).y - double{l.at(i + 1).x} * l.at(i).y;
  return s;
}

// Restores the default library profile at the end of a test.
class ProfileGuard {
 public:
  explicit ProfileGuard(const services::LibraryProfile& profile) { services::set_library_profile(profile); }
  ~ProfileGuard() { services::reset_library_profile(); }
};

inline services::LibraryProfile offset_profile(services::ContourOffsetForm form) {
  services::LibraryProfile p;
  p.contour_offset = form;
  return p;
}

}  // namespace geometry::testing
