// `loadsec`: reads a section profile file into the point table and the
// section index. With a section step n of 2 or more only every n-th
// section is taken (its points stored); the others are read past.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/levelslice/point_table.h"
#include "services/large_arrays.h"

namespace levelslice {

// The points of one taken section: first to last, from 1; empty when
// last < first.
struct SectionRange {
  std::int32_t first;
  std::int32_t last;
  bool operator==(const SectionRange&) const = default;
};

// A section profile file as the run-end scan read it, kept so that the
// loading need not read the file again: what the loading makes of it when
// every section is taken. Its direction (of the header), every point of
// every section in point table order, and the points of each section.
struct ProfileRecords {
  std::int32_t direction = 0;
  services::LargeVector<TablePoint> points;  // x, y, z as the point table holds them
  std::vector<SectionRange> sections;        // every section whose section record was read
  // The scan read every record the loading reads, up to the end of the
  // file; when false, the loading reads the file itself.
  bool complete = false;
};

// Every taken section whose section record was read, in file order. The
// profile unit is closed at the end.
std::vector<SectionRange> loadsec(int section_step, PointTable& table, int profile_unit);
// The same from the records the scan kept, which must be complete; the
// second form may take the kept points over.
std::vector<SectionRange> loadsec(int section_step, PointTable& table, const ProfileRecords& records);
std::vector<SectionRange> loadsec(int section_step, PointTable& table, ProfileRecords&& records);

}  // namespace levelslice
