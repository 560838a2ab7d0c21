// `putniv`: the points of a joined chain as the level's chain file holds
// them: reduced (tolerance 0.01; a chain of chain_block_limit points or
// more in blocks of chain_block points, each reduced by itself), at the Z
// of the level, between two separator records.
#pragma once

#include <vector>

#include "programs/chain_files/xyz_file.h"
#include "programs/levelorder/level_chains.h"

namespace levelorder {

inline constexpr int chain_block_limit = 5000;
inline constexpr int chain_block = 4500;
inline constexpr float chain_file_tolerance = 0.01f;

// Nothing for an empty chain.
std::vector<chain_files::XyzRecord> putniv(const Chain& chain, float z);

}  // namespace levelorder
