// levelcorners: the ordered contours of levelorder reworked at their
// corners with sections of the part model.
#include "programs/levelcorners/corner_run.h"
#include "programs/levelcorners/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(levelcorners::program_ident, levelcorners::profile, levelcorners::treat_corners); }
