// The plane point lists of the level corner program: separate x and y
// arrays of 32-bit reals, of which element i - 1 is point i, n points in
// use. The routines measure them through the space geometry with z = 0.
#pragma once

#include <span>
#include <stdexcept>

namespace levelcorners {

// One plane point of 32-bit reals.
struct PlanePoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const PlanePoint&) const = default;
};

// A read-only view of the first n points of two caller arrays.
class PlanePoints {
 public:
  PlanePoints(int n, std::span<const float> x, std::span<const float> y) : n_(n < 0 ? 0 : n), x_(x), y_(y) {
    const auto count = static_cast<std::size_t>(n_);
    if (x.size() < count || y.size() < count) throw std::invalid_argument("point count beyond the point arrays");
  }

  int count() const { return n_; }
  float x(int i) const { return x_[static_cast<std::size_t>(i - 1)]; }
  float y(int i) const { return y_[static_cast<std::size_t>(i - 1)]; }

 private:
  int n_;
  std::span<const float> x_, y_;
};

}  // namespace levelcorners
