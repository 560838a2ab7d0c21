// `curve`: the chains of one level joined where the end of one lies within
// the closing distance (3 d) of the start of another, each joined chain
// closed when its own ends meet, and written to the level's chain file
// and, as pieces, to the path record file.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/levelorder/level_chains.h"

namespace levelorder {

// The joined chains of the level in the order they are completed. Each
// joined chain begins with the lowest chain that follows no other, else
// the lowest one left, and goes on with the chain whose start lies nearest
// to its end while that is nearer than the closing distance (ties go to
// the later chain); when its last point lies that near to its first, the
// first point is appended again. A joined chain that reaches the point
// capacity stops the run.
std::vector<Chain> join_chains(const LevelChains& level, float d);

struct LevelOutput {
  int path_unit = 0;
  int chain_unit = 0;   // the open chain file of the level; 0 when none
  std::int32_t kind = 0;  // move kind of the points written
  float gap = 0.0f;     // the shallow gap G
};

// Joins the level's chains and writes each joined chain: first, when a
// chain file is open, its reduced points there, then its pieces to the
// path record file; pieces counts the piece headers written.
void curve(const LevelChains& level, float z, float d, const LevelOutput& output, int& pieces);

}  // namespace levelorder
