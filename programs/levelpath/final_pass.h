// The final pass: the chains of a cycle turned into the tool path lines of
// its result file. It machines one chain after the other: it picks the
// next chain below the current one, brings the tool there by an exit from
// the previous chain, a clearance move and an entry ramp, writes the chain
// at its level and at the end retracts to the safe Z. The entries and
// exits are built into small xyz files (entry_ramp.h, closed_chain_ramp.h)
// and read back here, where every point gets its move kind.
#pragma once

#include <cstdint>

#include "geometry/plane_points.h"
#include "programs/levelpath/pass_tables.h"

namespace levelpath {

// Writes the point lines (ecores) on unit, whose result file the engine
// has created and given its header. tables holds nch >= 1 chains; its
// mark and partner tables are the final pass's own: mark 1 once a chain is
// written or dropped, partner 1 for a closed chain.
void final_pass(int unit, PassTables& tables, const PathSettings& settings, const PassConstants& constants,
                const LevelTable& levels, float margin);

// `levabove`: the level above zc in the level table (lev[1] + gap above the
// first level), zc + gap when zc is no level of the table.
float levabove(const LevelTable& levels, float zc, float gap);

// `ptattr`: kin when (px, py) is within 0.01 in x and in y of one of the
// points k1 .. k2, else kout.
std::int32_t ptattr(const geometry::PointsView& pts, int k1, int k2, float px, float py, std::int32_t kin,
                    std::int32_t kout);

}  // namespace levelpath
