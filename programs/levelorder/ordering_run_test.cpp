/*
 * Pins how the reduction form follows from job parameter 9, together with the message and flags
 * that go with it.
 */
#include "programs/levelorder/ordering_run.h"

#include <gtest/gtest.h>

namespace levelorder {
namespace {

TEST(OrderingReduction, ToleranceFromTheGapAndItsOwnMessages) {
  // The tolerance jumps instead of falling evenly: 0.06 gives 0.018, but 0.05 gives 0.001, not
  // 0.015.
  const struct {
    float parameter9;
    float tolerance;
  } cases[] = {
      {0.1f, static_cast<float>(0.3f * double{0.1f})},
      {0.06f, static_cast<float>(0.3f * double{0.06f})},
      {0.05f, 0.001f},  // and every gap of 3-D contour mode
      {0.0f, 0.001f},
  };
  for (const auto& c : cases) EXPECT_EQ(ordering_reduction(c.parameter9).tolerance, c.tolerance) << c.parameter9;
  const levelpath::ReductionForm form = ordering_reduction(0.5f);
  EXPECT_EQ(form.missing_table, "File tslcon.tab not found ?");
  EXPECT_FALSE(form.copy_header);
  EXPECT_FALSE(form.blank_line);
}

}  // namespace
}  // namespace levelorder
