// The arithmetic of the computation: expressions are evaluated in `ext`
// and rounded to a 32-bit real where the original stores one. One alias,
// so that the evaluation precision can be changed in one place.
#pragma once

namespace services {

using ext = double;

// The value as a 32-bit real variable holds it.
inline float stored(ext value) { return static_cast<float>(value); }

}  // namespace services
