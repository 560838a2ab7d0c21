// levelslice: the Z levels of a Z-level finishing job and the crossings of
// the section profiles with every level, for leveltrace and the programs
// after it.
#include "programs/levelslice/profile.h"
#include "programs/levelslice/slicing_run.h"
#include "services/run_program.h"

int main() { return services::run_program(levelslice::program_ident, levelslice::profile, levelslice::slice_job); }
