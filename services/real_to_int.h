// Conversion of a real to an integer: truncation toward zero, but only after
// the value is known to fit. A NaN or a value outside the target's range is a
// clear error (RealToIntError) instead of undefined behaviour, or the caller's
// documented fallback through try_real_to_int.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace services {

class RealToIntError : public std::range_error {
 public:
  explicit RealToIntError(double value);
  double value() const { return value_; }

 private:
  double value_;
};

// The truncation of v toward zero when it fits in Int, else nothing.
template <std::integral Int>
std::optional<Int> try_real_to_int(double v) {
  if (std::isnan(v)) return std::nullopt;
  const double t = std::trunc(v);
  // Both limits are exact in double for every integer type up to 32 bits;
  // for 64 bits the upper limit rounds up to 2^63, hence the strict test.
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
  if (t < low) return std::nullopt;
  if constexpr (sizeof(Int) < sizeof(double)) {
    if (t > high) return std::nullopt;
  } else {
    if (t >= high) return std::nullopt;
  }
  return static_cast<Int>(t);
}

// The truncation of v toward zero; throws RealToIntError when it does not fit.
template <std::integral Int = std::int32_t>
Int real_to_int(double v) {
  if (const auto n = try_real_to_int<Int>(v)) return *n;
  throw RealToIntError(v);
}

}  // namespace services
