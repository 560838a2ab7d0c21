// The end of a run: the level contour files of the complete levels merged
// into the contour point file "$TMP/tslcon.res", the contour table
// "$TMP/tslcon.tab" and the start point file "$TMP/point.ini".
#pragma once

#include <string_view>

namespace leveltrace {

// The level count file: the number of complete levels, which is the
// number of level contour files the merge reads.
inline constexpr std::string_view level_count_name = "$TMP/indice.dat";

// `mergelev`: reads the count from the level count file, merges "$TMP/c0"
// to the last complete level in order, deleting each file it read, and
// writes the highest point of all pieces as the start point.
void mergelev();

}  // namespace leveltrace
