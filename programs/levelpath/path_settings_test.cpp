/*
 * Pins down the rules by which derive_settings turns job parameters, the optional step and the
 * largest level gap into run settings. A test fills a few parameters through job, derives the
 * settings afresh and compares single fields, mostly over a table of cases. Nothing is shared
 * between the tests, so a case can be added or changed alone.
 */
#include "programs/levelpath/path_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace levelpath {
namespace {

// Only the parameters in the map are set; the others keep what the constructor gives them, so an
// expected value may also depend on a parameter that its case leaves out.
geometry::JobParameters job(const std::map<int, float>& values) {
  geometry::JobParameters p(100);
  for (const auto& [index, value] : values) p.value(index) = value;
  return p;
}

TEST(PathSettings, TheStepComesFromTheStepFileCappedAtOne) {
  const struct {
    const char* name;
    float p7, p28;
    std::optional<float> step;
    float d;
  } cases[] = {
      {"no step file: P(7), even above 1", 1.5f, 0, std::nullopt, 1.5f},
      {"the file's value, even above P(7)", 0.2f, 0, 0.5f, 0.5f},
      {"the file's value, even below P(7)", 0.8f, 0, 0.5f, 0.5f},
      {"the file's value capped at 1", 0.2f, 0, 1.5f, 1.0f},
      {"a later operation: the larger of both", 0.8f, 600, 0.5f, 0.8f},
      {"a later operation, capped", 1.5f, 700, 0.5f, 1.0f},
  };
  // The cap also holds for P(7) in a later operation: 1.5 against the file's 0.5 comes out as 1,
  // whereas 1.5 without a step file stays 1.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(derive_settings(job({{7, c.p7}, {28, c.p28}}), c.step, 2.0f).path.d, c.d);
  }
}

TEST(PathSettings, RampLengthFromTheLargestLevelGap) {
  const auto ramp = [](float angle, float gap) { return derive_settings(job({{42, angle}}), 1.0f, gap).ramp_length; };
  // The angle goes to radians with 0.0175, not pi / 180.
  EXPECT_FLOAT_EQ(ramp(45, 2), static_cast<float>(2.0 / (std::tan(45.0 * 0.0175f) + 1e-7f) + 1.0));
  // 45 x 0.0175 is 0.7875, a little more than pi / 4, so the length is about 2.99; an exact
  // conversion would give 2 / 1 + 1 = 3.
  EXPECT_NE(ramp(45, 2), 3.0f);
  // 0 is taken as 0.1 degrees.
  EXPECT_FLOAT_EQ(ramp(0, 2), static_cast<float>(2.0 / (std::tan(0.1f * 0.0175) + 1e-7f) + 1.0));
  EXPECT_EQ(derive_settings(job({{42, 0}}), 1.0f, 2.0f).path.ramp_angle, 0.1f);
  // A ramp of 89 degrees has no length at all, not even the 1 that is otherwise added; 88.9 is
  // still below that limit.
  EXPECT_EQ(ramp(89, 2), 0.0f);
  EXPECT_GT(ramp(88.9f, 2), 1.0f);
  // One level: no gap.
  EXPECT_EQ(ramp(45, 0), 1.0f);
  EXPECT_EQ(ramp(90, 0), 0.0f);
}

TEST(PathSettings, GapLengthOfALaterOperation) {
  const struct {
    float p28, p37, gap, angle;
    float gap_length;
    bool keep_all;
  } cases[] = {
      {0, 2, 5, 45, 2, true},
      {599, 2, 5, 45, 2, true},
      {600, 2, 0, 89, 4, false},  // 4 d
      {600, 9, 0, 89, 9, false},  // P(37)
      {600, 2, 5, 89.5f, 4, false},
  };
  // At 89 degrees and more the ramp length is 0, so these rows for 600 show 4 d and P(37) alone.
  // Below 600 a ramp length of nearly 6 (gap 5 at 45 degrees) changes nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p28);
    const DriverSettings s = derive_settings(job({{28, c.p28}, {37, c.p37}, {42, c.angle}}), 1.0f, c.gap);
    EXPECT_EQ(s.path.gap_length, c.gap_length);
    EXPECT_EQ(s.path.keep_all, c.keep_all);
  }
  // Here the ramp length, nearly 6, exceeds both 4 d = 4 and P(37) = 2 and becomes the gap length.
  const DriverSettings s = derive_settings(job({{28, 600}, {37, 2}, {42, 45}}), 1.0f, 5.0f);
  EXPECT_EQ(s.path.gap_length, s.ramp_length);
}

TEST(PathSettings, FlatSizeFromTheRadiiOrFromP58) {
  const struct {
    float p3, p4, p44, p58, p7;
    float flat;
  } cases[] = {
      {5, 2, 0, 0, 0.5f, 3},
      {2, 5, 0, 0, 0.5f, 3},
      {5, 0, 0, 0, 0.5f, 2.5f},  // halved without an outer radius
      {5, 2, 2, 7, 0.5f, 7},
      {5, 2, 2.1f, 0.2f, 0.5f, 0.5f},  // P(7), not the step
  };
  // The step passed is 0.25 while P(7) is 0.5, so the last row can tell which of them is the lower
  // bound for a P(58) of 0.2.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.p3, c.p4, c.p44, c.p58}));
    const auto p = job({{3, c.p3}, {4, c.p4}, {44, c.p44}, {58, c.p58}, {7, c.p7}});
    EXPECT_EQ(derive_settings(p, 0.25f, 1.0f).path.flat_size, c.flat);
  }
}

TEST(PathSettings, ToolClearanceAndModes) {
  const DriverSettings s =
      derive_settings(job({{2, 12.9f}, {3, 4}, {4, 6}, {10, 0.5f}, {18, 7}, {20, 20}, {34, 3}, {46, 3.5f}}), 1.0f, 1.0f);
  EXPECT_EQ(s.path.tool, 12);
  EXPECT_EQ(s.path.tip_radius, 4.5f);
  EXPECT_EQ(s.path.outer_radius, 6.5f);
  EXPECT_EQ(s.path.safe_z, 7.0f);
  EXPECT_EQ(s.path.clearance, 20.0f);
  EXPECT_EQ(s.margin, 13.0f);  // 2 x outer radius
  EXPECT_EQ(s.path.entry_side, 1);
  EXPECT_EQ(s.direction_mode, 3);
  EXPECT_EQ(s.path.ordering_mode, 1);  // 3 or more
  EXPECT_FLOAT_EQ(s.link, 1.2f);

  // The small values meet the other limits: P(20) = 1 gives a clearance of 3, P(34) = 5 is cut to
  // 3, and 2.9 in P(46) loses its fraction.
  const DriverSettings t = derive_settings(job({{20, 1}, {34, 5}, {46, 2.9f}}), 0.5f, 1.0f);
  EXPECT_EQ(t.path.clearance, 3.0f);
  EXPECT_EQ(t.margin, 0.0f);  // P(20) against no radius
  EXPECT_EQ(t.path.entry_side, 2);
  EXPECT_EQ(t.direction_mode, 3);
  EXPECT_EQ(t.path.ordering_mode, 2);
  EXPECT_FLOAT_EQ(t.link, 0.6f);
}

}  // namespace
}  // namespace levelpath
