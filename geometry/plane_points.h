// Plane point lists of the contour routines: two arrays x, y of which
// element i - 1 is point i, as the routines number their points from 1.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

namespace geometry {

// Refuses a point count beyond the caller's arrays.
inline void check_point_count(int n, std::span<const float> x, std::span<const float> y) {
  if (n <= 0) return;
  const auto count = static_cast<std::size_t>(n);
  if (x.size() < count || y.size() < count) throw std::invalid_argument("point count beyond the point arrays");
}

// The first n points of a caller's arrays, read-only.
struct PointsView {
  std::span<const float> x, y;
  int n = 0;

  PointsView(int count, std::span<const float> xs, std::span<const float> ys) : x(xs), y(ys), n(count) {
    check_point_count(count, xs, ys);
    if (n < 0) n = 0;
  }
  float px(int i) const { return x[static_cast<std::size_t>(i - 1)]; }
  float py(int i) const { return y[static_cast<std::size_t>(i - 1)]; }
};

// A point list the routines build.
struct PlanePoints {
  std::vector<float> x, y;

  PlanePoints() = default;
  explicit PlanePoints(const PointsView& from) : x(from.x.begin(), from.x.begin() + from.n),
                                                 y(from.y.begin(), from.y.begin() + from.n) {}

  int count() const { return static_cast<int>(x.size()); }
  bool empty() const { return x.empty(); }
  float px(int i) const { return x[static_cast<std::size_t>(i - 1)]; }
  float py(int i) const { return y[static_cast<std::size_t>(i - 1)]; }
  float last_x() const { return x.back(); }
  float last_y() const { return y.back(); }
  void set(int i, float px, float py) {
    x[static_cast<std::size_t>(i - 1)] = px;
    y[static_cast<std::size_t>(i - 1)] = py;
  }
  void push(float px, float py) {
    x.push_back(px);
    y.push_back(py);
  }
  void pop() {
    x.pop_back();
    y.pop_back();
  }
  void clear() {
    x.clear();
    y.clear();
  }
  PointsView view() const { return PointsView(count(), x, y); }
  // Hands the points to a caller's count and arrays.
  void give(int& m, std::vector<float>& xo, std::vector<float>& yo) && {
    m = count();
    xo = std::move(x);
    yo = std::move(y);
  }
};

}  // namespace geometry
