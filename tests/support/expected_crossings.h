// What the crossing file of a section profile file must hold, worked out
// by the tests from the rules of the slicing: for each level, in file
// order, every segment between two valid samples that passes through the
// level (a sample at the level taken 0.001 above it), at the linear
// interpolation of its two samples, falling (1) or rising (2), steep (1)
// when the slope along the section reaches the tangent; then the level end
// record with the attribute of the last crossing so far.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "programs/chain_files/crossing_file.h"
#include "tests/support/section_profiles.h"

namespace test_support {

struct SliceExpectation {
  double tan_a = 1.0;
  bool steep_only = false;  // "corner.tmp": shallow crossings are left out
};

// last_attribute: carried in and out, from one direction to the next.
std::vector<chain_files::CrossingRecord> expected_crossings(const SectionProfileFile& profile,
                                                            std::span<const float> cut_z,
                                                            const SliceExpectation& rules,
                                                            std::int16_t& last_attribute);

// Same records, the points within tolerance; a failure names the record.
void expect_crossings_near(const std::vector<chain_files::CrossingRecord>& got,
                           const std::vector<chain_files::CrossingRecord>& expected, float tolerance);

}  // namespace test_support
