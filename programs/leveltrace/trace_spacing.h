// The distances of a level trace, all derived from the section spacing d
// of the step file. Every distance is taken in the plane (x, y).
#pragma once

#include <stdexcept>

namespace leveltrace {

struct TraceSpacing {
  float d = 0.0f;     // section spacing
  float t = 0.0f;     // near distance 0.1 d: steps within it are level steps
  float r = 0.0f;     // search radius 1.01 d of a contour's second point
  float near = 0.0f;  // squared distance 3 t^2 below which a point is consumed
};

// A spacing that is not a positive finite number: the grid of sections and
// every distance of the trace would be meaningless, and the cell of a start
// point divides by it.
class BadSpacing : public std::runtime_error {
 public:
  explicit BadSpacing(float d);
  float spacing() const { return d_; }

 private:
  float d_;
};

// The distances for spacing d; throws BadSpacing when d is zero, negative,
// infinite or not a number.
TraceSpacing make_spacing(float d);

}  // namespace leveltrace
