#include "services/fixed_field.h"

#include <array>
#include <cmath>
#include <string>

#include "services/format_engine.h"

namespace services {
namespace {

// 10^0 to 10^30, so that the common answer costs no pow.
constexpr auto powers_of_ten = [] {
  std::array<double, 31> p{};
  double v = 1.0;
  for (double& x : p) {
    x = v;
    v *= 10.0;
  }
  return p;
}();

}  // namespace

bool fits_fixed_field(double value, int width, int decimals) {
  if (!std::isfinite(value)) return false;
  // The places left for the digits before the point, a sign counted.
  const int whole = width - 1 - decimals - (value < 0 ? 1 : 0);
  // Far from the limit the answer needs no text; near it (where rounding
  // or a dropped leading zero decides) it is the engine's own.
  if (whole >= 1 && whole < static_cast<int>(powers_of_ten.size())) {
    const double limit = powers_of_ten[static_cast<std::size_t>(whole)];
    const double magnitude = std::fabs(value);
    if (magnitude < 0.9 * limit) return true;
    if (magnitude > 1.1 * limit) return false;
  }
  return edit_fixed(value, width, decimals).find('*') == std::string::npos;
}

bool fits_integer_field(long long n, int width) {
  // The digits and the sign counted; a field of no places is the engine's.
  if (width <= 0) return edit_integer(n, width).find('*') == std::string::npos;
  unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  int places = n < 0 ? 2 : 1;
  for (; magnitude >= 10; magnitude /= 10) ++places;
  return places <= width;
}

}  // namespace services
