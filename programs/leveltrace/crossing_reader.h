// The reader of the crossing files: one level of one file into the level
// table, and one level of both files into the four point lists of the
// tracer.
#pragma once

#include <vector>

#include "programs/leveltrace/level_points.h"

namespace leveltrace {

// One crossing of a level as read, the two integers kept as reals.
struct TableEntry {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float kind = 0.0f;
  float attribute = 0.0f;
};

inline constexpr int level_table_capacity = 150000;  // crossings of one level in one file

// Reads the crossings of the next level of the crossing file on unit into
// table, up to its level end record. A crossing within 0.01 in x, y and z
// of the previous one kept is dropped. The end of the file (or a record
// that does not read) sets ended. More than the table holds is error 100.
void read_crossing_level(int unit, std::vector<TableEntry>& table, bool& ended);

struct CrossingUnits {
  int x_file = 0;  // "$TMP/dz.x"
  int y_file = 0;  // "$TMP/dz.y"
};

// `lecture`: level k of both crossing files into the four lists (cleared
// first); ended when either file ended. With debug, writes the point pairs
// of the level into "$TMP/dx<k>.res" and "$TMP/dy<k>.res".
void lecture(LevelPoints& points, bool& ended, int k, bool debug, const CrossingUnits& units);

}  // namespace leveltrace
