/*
 * Holds the quick fit predictions to the text that the engine itself writes. A table with
 * hand-worked answers is checked against both sides, so a mistake shared by the two would still
 * show. The sweeps after it compare the two sides only with each other, around the powers of ten
 * and over seeded random integers. A field counts as fitting when its text holds no asterisk.
 */
#include "services/fixed_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "services/format_engine.h"

namespace services {
namespace {

// The finite test comes first because a wide field holds "NaN" or "Inf" without an asterisk, and
// the search alone would call that a fit.
bool engine_fits(double value, int width, int decimals) {
  return std::isfinite(value) && edit_fixed(value, width, decimals).find('*') == std::string::npos;
}

TEST(FixedField, FitsWhereTheEngineWritesNoAsterisks) {
  const struct {
    double value;
    int width, decimals;
    bool fits;
  } cases[] = {
      {99999.999, 10, 3, true},       {999999.999, 10, 3, true},    {1000000.0, 10, 3, false},
      {999999.9995, 10, 3, false},  // rounds up to seven digits before the point
      {-99999.999, 10, 3, true},      {-100000.0, 10, 3, false},    {-99999.9995, 10, 3, false},
      {-0.0004, 10, 3, true},         {1e30, 10, 3, false},         {-1e30, 10, 2, false},
      {9999999.99, 10, 2, true},      {0.5, 4, 3, true},  // ".500": the leading zero goes
      {-0.5, 5, 3, true},             {-0.5, 4, 3, false},          {0.0, 1, 0, false},
      {5.0, 2, 0, true},              {std::nan(""), 10, 3, false}, {HUGE_VAL, 10, 3, false},
      {-HUGE_VAL, 10, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " F" << c.width << "." << c.decimals);
    EXPECT_EQ(fits_fixed_field(c.value, c.width, c.decimals), c.fits);
    EXPECT_EQ(engine_fits(c.value, c.width, c.decimals), c.fits);
  }
}

TEST(FixedField, AgreesWithTheEngineAroundEveryLimit) {
  // The 32-bit values next to each power of ten, as the writers hand them.
  for (const auto& [width, decimals] : {std::pair{10, 3}, {10, 2}, {6, 1}, {4, 3}, {12, 0}}) {
    for (int e = -3; e <= 12; ++e) {
      for (const float sign : {1.0f, -1.0f}) {
        // The value that rounds up to the power, and its neighbours.
        const double half_below = sign * (std::pow(10.0, e) - 0.5 * std::pow(10.0, -decimals));
        // Three adjacent doubles: one step toward zero, the tie itself, and one step away from
        // zero, where the rounding changes direction.
        for (const double x : {std::nextafter(half_below, 0.0), half_below, std::nextafter(half_below, sign * HUGE_VAL)})
          ASSERT_EQ(fits_fixed_field(x, width, decimals), engine_fits(x, width, decimals))
              << x << " F" << width << "." << decimals;
        float v = sign * static_cast<float>(std::pow(10.0, e));
        // Steps back eight floats toward zero, so that the sixteen steps of the next loop cover
        // both sides of the power.
        for (int i = 0; i < 8; ++i) v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 16; ++i, v = std::nextafter(v, sign * HUGE_VALF))
          ASSERT_EQ(fits_fixed_field(v, width, decimals), engine_fits(v, width, decimals))
              << v << " F" << width << "." << decimals;
      }
    }
  }
}

TEST(FixedField, IntegerFields) {
  EXPECT_TRUE(fits_integer_field(999999, 6));
  EXPECT_TRUE(fits_integer_field(-99999, 6));
  EXPECT_FALSE(fits_integer_field(1000000, 6));
  EXPECT_FALSE(fits_integer_field(-100000, 6));
}

TEST(FixedField, IntegerFieldsFitWhereTheEngineWritesNoAsterisks) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(20270103);
  const long long edges[] = {0, 1, -1, 9, 10, -9, -10, 99999, 100000, -99999, -100000,
                             std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
  // The longest value, the least long long, takes 20 characters, so width 21 lies past every
  // limit.
  for (int width = 0; width <= 21; ++width) {
    for (const long long n : edges)
      ASSERT_EQ(fits_integer_field(n, width), edit_integer(n, width).find('*') == std::string::npos)
          << n << " I" << width;
    // The right shift by 0 to 63 keeps the sign and thins out the digits; unshifted values would
    // nearly all have 18 or 19.
    for (int k = 0; k < 2000; ++k) {
      // Magnitudes of every number of digits alike.
      const long long n = static_cast<long long>(random()) >> std::uniform_int_distribution<int>(0, 63)(random);
      ASSERT_EQ(fits_integer_field(n, width), edit_integer(n, width).find('*') == std::string::npos)
          << n << " I" << width;
    }
  }
}

}  // namespace
}  // namespace services
