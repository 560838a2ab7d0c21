// The run of levelpath between the start and the end of the run frame: the
// settings, the reduction of the traced contours, the levels and the
// reduced contour table, the ordering into the working path record file,
// the tool on the facet base, then cycle after cycle the passes of the
// engine until no records are left over, every cycle's points in the one
// result file "$TMP/tslcon.sup".
#pragma once

#include <string_view>
#include <vector>

#include "programs/chain_files/contour_table.h"
#include "programs/levelpath/pass_tables.h"

namespace levelpath {

inline constexpr std::string_view overflow_note_name = "$TMP/journal.tmp";
inline constexpr int contour_capacity = 40000;
// A join series makes at most this many passes.
inline constexpr int most_join_passes = 50;

// The contours of an open contour table up to its end or a read error,
// lines of a single record left out. full tells that the capacity was
// reached: the lines after it are not read.
struct ContourTable {
  std::vector<chain_files::ContourEntry> contours;
  bool full = false;
};
ContourTable read_contour_lines(int unit, int capacity = contour_capacity);

// `notefull`: the two lines of the overflow note.
void notefull();

// The levels of an open level file; the largest gap between two
// consecutive ones beside them.
struct Levels {
  LevelTable table;
  float largest_gap = 0.0f;
};
Levels read_levels(int unit);

void make_level_path();

}  // namespace levelpath
