// The run of the level tracer between the start and the end of the run
// frame: the section spacing of the step file, then level after level of
// the crossing files traced into level contour records held in memory, and
// the merge of these when the crossing files end. The level at which they
// end is left in its level contour file.
#pragma once

#include <string_view>

#include "programs/leveltrace/level_points.h"
#include "programs/leveltrace/trace_spacing.h"

namespace leveltrace {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "leveltrace.cpp\t1.0 2024/06/12 OLBRIX VERSION";

void trace_levels();

// The isolated points of lists 1 to 4 removed before a level is traced.
// Each list's count goes to the console when "$TMP/dbug.dat" exists at
// that moment, not only when it existed at the start of the run.
void remove_isolated(LevelPoints& points, const TraceSpacing& spacing);

}  // namespace leveltrace
