// levelpath: the traced contours of every level reduced, ordered, joined,
// cut to their steep pieces, given back their corners and linked with
// ramps, exits and clearance moves into one finishing tool path.
#include "programs/levelpath/path_run.h"
#include "programs/levelpath/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(levelpath::program_ident, levelpath::profile, levelpath::make_level_path); }
