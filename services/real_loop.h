// Loops whose control variable is a 32-bit real. The number of passes is
// fixed before the first one, max(int((b - a + s) / s), 0) evaluated in
// double, and the variable is advanced by adding s in float after each
// pass, so that the sequence of values is the one the stored reals give.
#pragma once

#include <concepts>
#include <cstdint>

namespace services {

// Passes of the loop from a to b by s. A quotient that is not a number or
// does not fit a 32-bit integer (a step of 0 among them) gives no pass, the
// result the conversion of such a count always had on the original platform.
std::int32_t real_loop_count(float a, float b, float s);

// Runs body(v) for v = a, a + s, ... real_loop_count(a, b, s) times. The
// body may return false to leave the loop early (a full table).
template <class Body>
void for_real_range(float a, float b, float s, Body&& body) {
  const std::int32_t passes = real_loop_count(a, b, s);
  float v = a;
  for (std::int32_t i = 0; i < passes; ++i) {
    if constexpr (requires { { body(v) } -> std::same_as<bool>; }) {
      if (!body(v)) return;
    } else {
      body(v);
    }
    v = static_cast<float>(static_cast<double>(v) + static_cast<double>(s));
  }
}

}  // namespace services
