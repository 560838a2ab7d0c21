/*
 * Derives the trace distances from one section spacing, after refusing a spacing they cannot be
 * built on.
 */
#include "programs/leveltrace/trace_spacing.h"

#include <cmath>
#include <string>

#include "programs/leveltrace/level_points.h"

namespace leveltrace {

namespace {

std::string describe(float d) {
  return "section spacing " + std::to_string(d) + " of the step file is not a positive length";
}

}  // namespace

BadSpacing::BadSpacing(float d) : std::runtime_error(describe(d)), d_(d) {}

TraceSpacing make_spacing(float d) {
  // Infinity would pass the comparison with zero, hence the separate test for finite values.
  if (!std::isfinite(d) || !(d > 0.0f)) throw BadSpacing(d);
  TraceSpacing s;
  s.d = d;
  s.t = static_cast<float>(ext{0.1f} * d);
  s.r = static_cast<float>(ext{1.01f} * d);
  // Built on the rounded t: d = 2 gives t about 0.2 and near about 0.12.
  s.near = static_cast<float>(ext{3.0f} * s.t * s.t);
  return s;
}

}  // namespace leveltrace
