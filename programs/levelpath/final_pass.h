// The final pass: the chains of a cycle turned into the tool path lines of
// its result file, one chain after the other with exits, clearance moves
// and entry ramps between them, ending with the retract to the safe Z.
#pragma once

#include "programs/levelpath/pass_tables.h"

namespace levelpath {

// Writes the point lines (ecores) on unit, whose result file the engine
// has created and given its header. tables holds nch >= 1 chains; its
// mark and partner tables are the final pass's own to use.
void final_pass(int unit, PassTables& tables, const PathSettings& settings, const PassConstants& constants,
                const LevelTable& levels, float margin);

}  // namespace levelpath
