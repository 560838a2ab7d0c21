/*
 * Checks the settings that slice_settings derives from numbered job parameters, and the section
 * step and spacing that section_step and step_spacing then derive from those settings. The tests
 * build small parameter sets with job() and probe the edges of ranges and the neighbours of
 * special operation codes. Values that fit no integer are expected to raise BadJobParameter.
 */
#include "programs/levelslice/slice_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace levelslice {
namespace {

geometry::JobParameters job(std::initializer_list<std::pair<int, float>> values) {
  geometry::JobParameters p(geometry::max_job_parameters);
  for (const auto& [index, value] : values) p.value(index) = value;
  return p;
}

TEST(SliceSettings, LevelStepAndAngleDefaults) {
  const struct {
    float operation, p7, p19, p45;
    float dz, angle;
  } cases[] = {
      {506, 0.02f, 0, 0, 0.05f, 45},   // the smaller floor of operation 506
      {506, 0.3f, 0, 0, 0.3f, 45},
      {100, 0.02f, 0, 30, 0.5f, 30},   // floor 0.5 elsewhere
      {100, 0.8f, -1, 0, 0.8f, 45},    // parameter 7 above the floor
      {100, 0.8f, 2.5f, 0, 2.5f, 45},  // a step given is kept
      {602, 0.8f, 0, 0, 5.0f, 0},      // 602: 5.0 and the angle as it is
      {602, 0.8f, 0, -10, 5.0f, -10},
      {602, 0.8f, 1.5f, 20, 1.5f, 20},
  };
  for (const auto& c : cases) {
    const SliceSettings s = slice_settings(job({{28, c.operation}, {7, c.p7}, {19, c.p19}, {45, c.p45}}));
    EXPECT_EQ(s.dz, c.dz) << c.operation << " " << c.p7 << " " << c.p19;
    EXPECT_EQ(s.angle, c.angle) << c.operation << " " << c.p45;
    // The expected value is computed in double from the float constant 3.14159f and rounded once,
    // since EXPECT_EQ tolerates no difference in the last bit.
    EXPECT_EQ(s.tan_a, static_cast<float>(std::tan(double{c.angle} * double{3.14159f} / 180.0)));
  }
}

TEST(SliceSettings, DifferenceModeIsOperations500To599) {
  for (const auto& [operation, mode] :
       {std::pair{499.9f, false}, {500.0f, true}, {599.9f, true}, {600.0f, false}, {-500.0f, false}})
    EXPECT_EQ(slice_settings(job({{28, operation}})).difference_mode, mode) << operation;
}

TEST(SliceSettings, ToolIsTruncatedWithinRange) {
  EXPECT_EQ(slice_settings(job({{2, 12.9f}})).tool, 12);
  // Truncation goes toward zero: -3.5 gives -3, not -4.
  EXPECT_EQ(slice_settings(job({{2, -3.5f}})).tool, -3);
  // 3e9 exceeds the 32-bit limit 2147483647 and NaN has no integer value, so the exception must
  // name parameter 2.
  for (const float bad : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN()}) {
    try {
      slice_settings(job({{2, bad}}));
      ADD_FAILURE() << bad;
    } catch (const BadJobParameter& e) {
      EXPECT_EQ(e.index, 2);
    }
  }
}

TEST(SliceSettings, OperationCodeIsComparedAsAReal) {
  // Only an operation code of exactly 602 or 506 changes the defaults.
  EXPECT_EQ(slice_settings(job({{28, 602.5f}})).angle, 45.0f);
  EXPECT_EQ(slice_settings(job({{28, 602.5f}})).dz, 0.5f);
  EXPECT_EQ(slice_settings(job({{28, 506.5f}, {7, 0.02f}})).dz, 0.5f);
  EXPECT_TRUE(slice_settings(job({{28, 506.5f}})).difference_mode);
  // A code far out of the integer range is just another operation.
  for (const float far : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN()}) {
    const SliceSettings s = slice_settings(job({{28, far}, {7, 0.8f}}));
    EXPECT_FALSE(s.difference_mode) << far;
    EXPECT_EQ(s.dz, 0.8f) << far;
    EXPECT_EQ(s.angle, 45.0f) << far;
  }
}

// Two limits meet here and the smaller wins. In the first row 0.5 / 0.15 = 3.33 gives 3 + 2 = 5,
// but 6000000 records hold the step at 3. With -1.0 the sum is -6 + 2 = -4, raised to 1.
TEST(SliceSettings, SectionStepAndSpacing) {
  const struct {
    float operation, p7;
    std::int32_t count;
    int n;
    float spacing;
  } cases[] = {
      {510, 0.5f, 6000000, 3, 0.45f},
      {510, 0.2f, 6000000, 3, 0.45f},  // trunc(1.33) + 2
      {510, 0.1f, 6000000, 2, 0.3f},   // trunc(0.67) + 2
      {510, 2.0f, 2500000, 1, 0.15f},  // not above the records in memory
      {510, 2.0f, 2500001, 2, 0.3f},
      {510, 2.0f, 99000000, 5, 0.75f}, // at most 5
      {510, -1.0f, 6000000, 1, 0.15f}, // at least 1
      {100, 0.4f, 6000000, 0, 0.4f},   // every section, parameter 7
  };
  for (const auto& c : cases) {
    const SliceSettings s = slice_settings(job({{28, c.operation}, {7, c.p7}}));
    const int n = section_step(s, c.count);
    EXPECT_EQ(n, c.n) << c.p7 << " " << c.count;
    // Decimal literals such as 0.45f may round differently from the product 0.15f * 3, so this
    // comparison allows a few last-place units; the one below is exact.
    EXPECT_FLOAT_EQ(step_spacing(s, n), c.spacing) << c.p7 << " " << c.count;
    if (n > 0) {
      EXPECT_EQ(step_spacing(s, n), 0.15f * static_cast<float>(n));  // one rounding of the product
    }
  }
  // -1e30 / 0.15 fits no integer, so it must throw instead of being raised to 1.
  const SliceSettings huge = slice_settings(job({{28, 510}, {7, -1e30f}}));
  EXPECT_THROW(section_step(huge, 6000000), BadJobParameter);
}

}  // namespace
}  // namespace levelslice
