// The end of a run: the records of the complete levels merged into the
// contour point file "$TMP/tslcon.res", the contour table "$TMP/tslcon.tab"
// and the start point file "$TMP/point.ini".
#pragma once

#include <string_view>
#include <vector>

#include "programs/leveltrace/level_contour_file.h"

namespace leveltrace {

// The level count file: the number of complete levels, which is the
// number of levels the merge takes.
inline constexpr std::string_view level_count_name = "$TMP/indice.dat";

// `mergelev`: reads the count from the level count file, merges the
// records of level 0 to the last complete level in order, and writes the
// highest point of all pieces as the start point. The header value of the
// contour point file is that of level 0; without complete levels it is
// read from the level contour file "$TMP/c0".
void mergelev(const std::vector<LevelRecords>& levels);

}  // namespace leveltrace
