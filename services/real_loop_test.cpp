/*
 * Tests the pass count by itself, then the values and the early exit of the loop built on it.
 */
#include "services/real_loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> values(float a, float b, float s) {
  std::vector<float> out;
  services::for_real_range(a, b, s, [&](float v) { out.push_back(v); });
  return out;
}

// From 50 to 39.9 by -4 the quotient is 14.1 / 4, about 3.5, so 3 passes. A step of 0 gives a NaN
// or an infinity, and 1e30 by 1e-30 a quotient far beyond 32 bits; all of these must give 0.
TEST(RealLoop, CountsPassesBeforeTheFirstOne) {
  const struct {
    float a, b, s;
    int passes;
  } cases[] = {
      {1.0f, 10.0f, 1.0f, 10},     {50.0f, 39.9f, -3.0f, 4}, {50.0f, 39.9f, -4.0f, 3},
      {0.0f, 1.0f, 0.1f, 10},      {5.0f, 1.0f, 1.0f, 0},    {1.0f, 1.0f, 1.0f, 1},
      {1.0f, 1.0f, 0.0f, 0},       {0.0f, 1.0f, 0.0f, 0},    {0.0f, 1e30f, 1e-30f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.s);
    EXPECT_EQ(services::real_loop_count(c.a, c.b, c.s), c.passes);
  }
}

TEST(RealLoop, AdvancesTheVariableInFloat) {
  const auto v = values(0.0f, 1.0f, 0.1f);
  ASSERT_EQ(v.size(), 10u);
  float expected = 0.0f;
  // Exact equality is right here, because both sides round to float after each addition.
  for (float x : v) {
    EXPECT_EQ(x, expected);
    expected = expected + 0.1f;
  }
  // The step 0.1f is a little above 0.1, so the loop to 1.0 stops at 0.9.
  EXPECT_LT(v.back(), 0.95f);
}

TEST(RealLoop, BodyMayLeaveEarly) {
  int seen = 0;
  // The third call returns false, which ends the loop with 97 passes unused.
  services::for_real_range(0.0f, 100.0f, 1.0f, [&](float) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);
}

}  // namespace
