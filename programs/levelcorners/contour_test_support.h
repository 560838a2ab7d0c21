// Checks shared by the tests of the contour routines: plane point lists
// made by test code and measures of how one list follows another.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace levelcorners::testing {

struct Contour {
  std::vector<float> x, y;

  int count() const { return static_cast<int>(x.size()); }
  void push(double px, double py) {
    x.push_back(static_cast<float>(px));
    y.push_back(static_cast<float>(py));
  }
  bool closed() const { return !x.empty() && x.front() == x.back() && y.front() == y.back(); }
};

inline Contour contour_of(std::initializer_list<std::pair<double, double>> points) {
  Contour c;
  for (const auto& [px, py] : points) c.push(px, py);
  return c;
}

// The distance of (px, py) from the polyline c.
inline double distance_to(const Contour& c, double px, double py) {
  double best = INFINITY;
  for (std::size_t k = 0; k < c.x.size(); ++k) {
    const double ax = c.x[k], ay = c.y[k];
    const double bx = k + 1 < c.x.size() ? c.x[k + 1] : ax, by = k + 1 < c.x.size() ? c.y[k + 1] : ay;
    const double ux = bx - ax, uy = by - ay, len2 = ux * ux + uy * uy;
    const double t = len2 > 0.0 ? std::clamp(((px - ax) * ux + (py - ay) * uy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(px - ax - t * ux, py - ay - t * uy));
  }
  return best;
}

// The largest distance of a point of `from` from the polyline `to`.
inline double largest_distance(const Contour& from, const Contour& to) {
  double worst = 0.0;
  for (std::size_t k = 0; k < from.x.size(); ++k) worst = std::max(worst, distance_to(to, from.x[k], from.y[k]));
  return worst;
}

// Whether every point of `part` is a point of `whole`, in the same order.
inline bool is_subsequence(const Contour& part, const Contour& whole) {
  std::size_t j = 0;
  for (std::size_t k = 0; k < part.x.size(); ++k) {
    while (j < whole.x.size() && !(whole.x[j] == part.x[k] && whole.y[j] == part.y[k])) ++j;
    if (j == whole.x.size()) return false;
    ++j;
  }
  return true;
}

}  // namespace levelcorners::testing
