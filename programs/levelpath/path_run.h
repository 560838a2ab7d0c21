// The run of levelpath between the start and the end of the run frame: the
// settings, the reduction of the traced contours, the levels and the
// reduced contour table, the ordering into the working path record file,
// the tool on the facet base, then cycle after cycle the passes of the
// engine until no records are left over, every cycle's points in the one
// result file "$TMP/tslcon.sup".
#pragma once

#include <vector>

#include "programs/chain_files/contour_table.h"
#include "programs/levelpath/pass_tables.h"

namespace levelpath {

// A join series makes at most this many passes.
inline constexpr int most_join_passes = 50;

// The contours of an open contour table up to its end or a read error,
// every one of them, lines of a single record left out.
std::vector<chain_files::ContourEntry> read_contour_lines(int unit);

// The levels of an open level file; the largest gap between two
// consecutive ones beside them.
struct Levels {
  LevelTable table;
  float largest_gap = 0.0f;
};
Levels read_levels(int unit);

void make_level_path();

}  // namespace levelpath
