#include "services/real_loop.h"

#include <cmath>
#include <limits>

namespace services {

std::int32_t real_loop_count(float a, float b, float s) {
  const double quotient = (static_cast<double>(b) - a + s) / s;
  const double passes = std::trunc(quotient);
  if (std::isnan(passes) || passes > std::numeric_limits<std::int32_t>::max() ||
      passes < std::numeric_limits<std::int32_t>::min())
    return 0;
  return passes > 0 ? static_cast<std::int32_t>(passes) : 0;
}

}  // namespace services
