// The choice of the chain that the final pass machines after the one it
// has just written: the nearest unmarked chain a little below it (at most
// two level gaps) whose box meets the written chain's box widened by the
// margin, height differences weighed far above plan distances. A chain so
// chosen is given up when an unmarked chain at or above its height lies
// against it, within the margin: that one is to be machined first.
#pragma once

#include <vector>

#include "programs/levelpath/box_grid.h"
#include "programs/levelpath/pass_tables.h"
#include "programs/levelpath/point_queries.h"

namespace levelpath {

// boxes[c] is the plan box of chain c, grid the grid of those boxes;
// partner[c] is 1 for a closed chain. near is room for the chains that
// the grid gives.
struct ChainChoice {
  const PassTables& tables;
  const std::vector<PointBox>& boxes;
  BoxGrid& grid;
  std::vector<int>& near;
  float level_gap = 0.0f;
  float margin = 0.0f;
};

// The chain to follow chain c, written last, with the tool at (cx, cy) at
// cz (c's height); 0 when none qualifies.
int choose_next_chain(const ChainChoice& choice, int c, float cx, float cy, float cz);

}  // namespace levelpath
