/*
 * Works out by plain linear interpolation where cut levels cross the segments of section profiles,
 * and compares a list of crossings with that result. Levels form the outer loop, and each one
 * closes with a level end record.
 */
#include "tests/support/expected_crossings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_support {

// last is carried in and out: it holds the attribute of the latest crossing, across sections and
// levels, and a level without crossings ends with the value already there.
std::vector<chain_files::CrossingRecord> expected_crossings(const SectionProfileFile& profile,
                                                            std::span<const float> cut_z,
                                                            const SliceExpectation& rules,
                                                            std::int16_t& last) {
  std::vector<chain_files::CrossingRecord> out;
  const bool along_x = profile.direction == 1;  // sections at constant y run along x
  for (const float z : cut_z) {
    // A point exactly on the level is lifted by 0.001. At level 10, heights 5, 10, 5 therefore
    // give two crossings and 15, 10, 15 give none.
    const auto raised = [z](float v) { return v == z ? static_cast<float>(double{v} + 0.001f) : v; };
    for (const ProfileSection& s : profile.sections) {
      if (s.c > 90000.0f) continue;
      for (std::size_t j = 1; j < s.points.size(); ++j) {
        const auto [a0, raw0] = s.points[j - 1];
        const auto [a1, raw1] = s.points[j];
        if (raw0 > 90000.0f || raw1 > 90000.0f) continue;
        const double z0 = raised(raw0);
        const double z1 = raised(raw1);
        const bool rising = z0 < z1 && z0 < z && z < z1;
        const bool falling = z0 >= z1 && z1 < z && z < z0;
        if (!rising && !falling) continue;
        // The strict comparisons above rule out equal heights, so the divisor is not zero. Heights
        // 0 and 10 with level 4 give u = 0.4.
        const double u = (double{z} - z0) / (z1 - z0);
        const double a = a0 + u * (double{a1} - a0);
        // Equal positions count as steep, which also avoids a division by zero. The value is
        // stored before the steep_only test, so a crossing left out still changes last.
        last = a1 == a0 || std::fabs((z1 - z0) / (double{a1} - a0)) >= rules.tan_a ? 1 : 0;
        if (rules.steep_only && last == 0) continue;
        const float along = static_cast<float>(a);
        out.push_back({along_x ? along : s.c, along_x ? s.c : along, z, rising ? 2 : 1, last});
      }
    }
    out.push_back(chain_files::level_end_record(last));
  }
  return out;
}

void expect_crossings_near(const std::vector<chain_files::CrossingRecord>& got,
                           const std::vector<chain_files::CrossingRecord>& expected, float tolerance) {
  // Stops this helper on unequal sizes, before the loop could index past the shorter list.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, expected[i].x, tolerance);
    EXPECT_NEAR(got[i].y, expected[i].y, tolerance);
    EXPECT_EQ(got[i].z, expected[i].z);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    EXPECT_EQ(got[i].attribute, expected[i].attribute);
  }
}

}  // namespace test_support
