// The points of the chains still to be cut, in a tree of plan boxes, so
// that the final pass finds the chain nearest the tool without measuring
// every point of every chain: a box nearer than the best point so far is
// opened, the others are passed over whole.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "programs/levelchain/chain_passes.h"

namespace levelchain {

class OpenChainPoints {
 public:
  // Every point of the chains of tables whose mark is 0.
  explicit OpenChainPoints(const ChainTables& tables);

  // The chain is cut: its points leave the search.
  void close(std::size_t chain);

  // The open chain nearest (x, y), a chain's distance the plan distance of
  // its nearest point but at most cap; of chains at one distance the later;
  // none when no chain is open.
  std::optional<std::size_t> nearest_chain(float x, float y, float cap) const;

 private:
  struct Node {
    float x0, x1, y0, y1;  // the plan box of the node's points
    int count;             // its points still open
    int lo, hi;            // its points: positions lo .. hi - 1
    int left, right;       // children; -1 for a leaf
  };
  struct Best {
    float distance;
    std::size_t chain = 0;
    bool found = false;
  };
  int build(std::vector<int>& order, int lo, int hi);
  void search(int node, float x, float y, float cap, Best& best) const;

  std::vector<float> x_, y_;            // the points, in tree order
  std::vector<std::size_t> chain_of_;   // the chain of each
  std::vector<bool> alive_;
  std::vector<Node> nodes_;
  std::vector<int> start_of_chain_;     // positions of chain c: by_chain_[start[c] .. start[c + 1] - 1]
  std::vector<int> by_chain_;
  std::vector<bool> open_;
  std::optional<std::size_t> last_open_;
};

}  // namespace levelchain
