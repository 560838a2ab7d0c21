// upfinish: a tool's section profiles turned into a finishing path that
// only ever cuts upward, in "outil.res".
#include "programs/upfinish/finishing_run.h"
#include "programs/upfinish/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(upfinish::program_ident, upfinish::profile, upfinish::finish_upward); }
