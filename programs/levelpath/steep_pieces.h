// The steep pass: every chain rewritten as its steep pieces, each framed by
// separators at the safe Z, after short shallow gaps between steep
// stretches have been filled so that the tool does not lift for them. The
// shallow points near the steep ones of the same chain are sampled into
// the flat sample file, where the final pass looks for room to ramp down.
// Small closed chains are dropped unless every chain is to be kept.
#pragma once

#include <string_view>

#include "programs/levelpath/pass_tables.h"

namespace levelpath {

inline constexpr std::string_view flat_sample_name = "$TMP/zplat.tmp";

// Phase 1: the shallow runs of each chain that lie between two steep
// points (or, on a closed chain, at its start and end) and are at most the
// gap length long become steep.
void fill_gaps(PassTables& tables, const PathSettings& settings, const PassConstants& constants);

// Mode 3 of the engine: fill_gaps, then the pieces on unit and the
// samples in "$TMP/zplat.tmp".
void steep_pass(int unit, PassTables& tables, const PathSettings& settings, const PassConstants& constants);

}  // namespace levelpath
