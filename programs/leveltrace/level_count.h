// The total of the progress bar: the index of the last level of the level
// file, as the slicing stage numbers them.
#pragma once

namespace leveltrace {

// `countlev`: the first integer of the last line of "$TMP/level.tov"; 0
// when the file is missing or empty. Reading stops at a line that does not
// read, keeping the value before it.
int countlev();

}  // namespace leveltrace
