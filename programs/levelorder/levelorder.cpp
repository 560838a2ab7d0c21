// levelorder: the traced contours reduced and ordered level by level into
// the path record file and its window, for the corner stage.
#include "programs/levelorder/ordering_run.h"
#include "programs/levelorder/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(levelorder::program_ident, levelorder::profile, levelorder::order_levels); }
