// `runends`: the runs of valid points of every section of a section
// profile file, each appended to the run-end file "$TMP/usict.tmp" as two
// records of x, y, z (its first and its last point), and the file's lowest
// z and number of point records on the way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "programs/levelslice/section_loading.h"

namespace levelslice {

struct ProfileScan {
  float zlow = 10000000.0f;  // lowest z above -99990 (section end records included)
  std::int32_t count = 0;    // point records read, section end records included
};

// Reads the whole profile file on input_unit and closes it. A section
// record above 90000 has no point records, the first one of the file too:
// read as a point record, the section record after it would end the scan
// and leave the file without runs and without a lowest z.
// When `kept` is given, what the loading makes of the records read is
// kept there too, unless the file holds more than max_kept_points points.
ProfileScan runends(int output_unit, int input_unit, ProfileRecords* kept = nullptr);

// As much memory as the point table takes before it spills to its file:
// a file of more points than that is read again.
inline constexpr std::size_t max_kept_points = default_memory_points;

}  // namespace levelslice
