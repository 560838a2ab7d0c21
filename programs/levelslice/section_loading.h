// `loadsec`: reads a section profile file into the point table and the
// section index. With a section step n of 2 or more only every n-th
// section is taken (its points stored); the others are read past.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/levelslice/point_table.h"

namespace levelslice {

// The points of one taken section: first to last, from 1; empty when
// last < first.
struct SectionRange {
  std::int32_t first;
  std::int32_t last;
  bool operator==(const SectionRange&) const = default;
};

// Every taken section whose section record was read, in file order. The
// profile unit is closed at the end.
std::vector<SectionRange> loadsec(int section_step, PointTable& table, int profile_unit);

}  // namespace levelslice
