/*
 * Works out the passes of a real loop; a refused conversion counts as 0, like a negative result.
 */
#include "services/real_loop.h"

#include "services/real_to_int.h"

namespace services {

std::int32_t real_loop_count(float a, float b, float s) {
  // Widening b first keeps the whole expression in double.
  const auto passes = try_real_to_int<std::int32_t>((static_cast<double>(b) - a + s) / s);
  return passes && *passes > 0 ? *passes : 0;
}

}  // namespace services
