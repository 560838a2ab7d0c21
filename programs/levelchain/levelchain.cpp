// levelchain: the traced contours strung together level by level and
// turned by the chain passes into a finishing tool path.
#include "programs/levelchain/chaining_run.h"
#include "programs/levelchain/profile.h"
#include "services/run_program.h"

int main() { return services::run_program(levelchain::program_ident, levelchain::profile, levelchain::chain_levels); }
