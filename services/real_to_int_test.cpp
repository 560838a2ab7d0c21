/*
 * Tests the conversion at the edges of its range, where truncation and the limit test meet. The
 * throwing and the optional form are checked on the same refused values.
 */
#include "services/real_to_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using services::real_to_int;
using services::try_real_to_int;

// Truncation comes before the limit test, so 2147483647.9 and -2147483648.9 still fit. The least
// int is written as -2147483647 - 1 because 2147483648 does not fit an int.
TEST(RealToInt, TruncatesTowardZero) {
  const struct { double v; int expected; } cases[] = {
      {0.0, 0},   {-0.0, 0},  {0.999, 0},   {-0.999, 0},         {1.5, 1},
      {-1.5, -1}, {2.0, 2},   {-2.0, -2},   {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},           {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(real_to_int(c.v), c.expected);
  }
}

TEST(RealToInt, RefusesWhatDoesNotFit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double v : {2147483648.0, -2147483649.0, 1e30, -1e30, inf, -inf, nan}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(try_real_to_int<int>(v).has_value());
    EXPECT_THROW(real_to_int(v), services::RealToIntError);
  }
}

TEST(RealToInt, HonoursTheTargetType) {
  EXPECT_EQ(real_to_int<std::int16_t>(32767.5), 32767);
  EXPECT_EQ(real_to_int<std::int16_t>(-32768.5), -32768);
  EXPECT_FALSE(try_real_to_int<std::int16_t>(32768.0).has_value());
  // This value is 2^63, exactly what the 64-bit upper limit rounds to in double, so only the
  // strict comparison refuses it.
  EXPECT_FALSE(try_real_to_int<std::int64_t>(9223372036854775808.0).has_value());
  // The lower limit, -2^63, is exact in double and therefore accepted.
  EXPECT_EQ(real_to_int<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
