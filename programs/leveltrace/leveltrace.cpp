// leveltrace: the contours of every Z level, traced through the crossing
// points of the slicing stage, into the contour table, the contour point
// file and the start point file.
#include "programs/leveltrace/level_tracing_run.h"
#include "programs/leveltrace/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(leveltrace::program_ident, leveltrace::profile, leveltrace::trace_levels); }
