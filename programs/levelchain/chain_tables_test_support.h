// Chain tables of the pass tests, made from chains given as (x, y) lists.
#pragma once

#include <array>
#include <vector>

#include "programs/levelchain/chain_passes.h"

namespace levelchain {

using Chains = std::vector<std::vector<std::array<float, 2>>>;

// The chains, all at z 0, of level 999 or of the given levels.
inline ChainTables tables(const Chains& chains, std::vector<int> levels = {}) {
  ChainTables t;
  for (std::size_t c = 0; c < chains.size(); ++c) {
    Chain chain{static_cast<int>(t.x.size()), 0, levels.empty() ? 999 : levels[c]};
    for (const auto& [x, y] : chains[c]) {
      t.x.push_back(x);
      t.y.push_back(y);
      t.z.push_back(0.0f);
    }
    chain.last = static_cast<int>(t.x.size()) - 1;
    t.chains.push_back(chain);
  }
  return t;
}

}  // namespace levelchain
