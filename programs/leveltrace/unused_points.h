// The left-over points "$TMP/residu.tmp": after each complete level, the
// points no contour used, as records of three 32-bit reals x, y, z, with
// no separator between levels.
#pragma once

#include <string_view>

#include "programs/leveltrace/level_points.h"

namespace leveltrace {

inline constexpr std::string_view residue_name = "$TMP/residu.tmp";

// `unusedpts`: appends every available point of lists 1 to 4, list by list
// and in list order, to the file on unit; returns how many. When
// "$TMP/dbug.dat" exists now, reports the count and the total of the lists.
int unusedpts(const LevelPoints& points, int unit);

}  // namespace leveltrace
