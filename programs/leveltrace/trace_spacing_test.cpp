/*
 * Checks the derived distances to the exact float, and that unusable spacings throw.
 */
#include "programs/leveltrace/trace_spacing.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using leveltrace::BadSpacing;
using leveltrace::make_spacing;

TEST(TraceSpacing, DerivesTheDistancesAsStoredReals) {
  const auto s = make_spacing(2.0f);
  EXPECT_EQ(s.d, 2.0f);
  // The expected value starts from 0.1f, not 0.1, because the two differ once widened to double.
  EXPECT_EQ(s.t, static_cast<float>(double{0.1f} * 2.0));
  EXPECT_EQ(s.r, static_cast<float>(double{1.01f} * 2.0));
  EXPECT_EQ(s.near, static_cast<float>(3.0 * s.t * s.t));
}

// A missing or bad step file gives no spacing to divide by.
TEST(TraceSpacing, RefusesASpacingThatIsNotAPositiveLength) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float d : {0.0f, -0.0f, -1.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(d);
    EXPECT_THROW(make_spacing(d), BadSpacing);
  }
  // The smallest positive float passes, since the check sets no lower bound above zero.
  EXPECT_NO_THROW(make_spacing(std::numeric_limits<float>::denorm_min()));
}

}  // namespace
