// The points of the chains still to be cut, in a tree of plan boxes, so
// that the final pass finds the chain nearest the tool without measuring
// every point of every chain: a box nearer than the best point so far is
// opened, the others are passed over whole.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "programs/levelchain/chain_passes.h"
#include "programs/levelpath/point_tree.h"

namespace levelchain {

class OpenChainPoints {
 public:
  // Every point of the chains of tables whose mark is 0.
  explicit OpenChainPoints(const ChainTables& tables);

  // The chain is cut: its points leave the search.
  void close(std::size_t chain);

  // The open chain nearest (x, y), a chain's distance the plan distance of
  // its nearest point but at most cap (a number); of chains at one
  // distance the later; none when no chain is open.
  std::optional<std::size_t> nearest_chain(float x, float y, float cap) const;

 private:
  levelpath::PointTree tree_;
  std::vector<bool> open_;
  std::optional<std::size_t> last_open_;
};

// The points of every chain, cut or not, for the test of the final pass
// that gives up a candidate chain far from the levels just cut unless the
// chain coming nearest its start is cut already.
class AllChainPoints {
 public:
  explicit AllChainPoints(const ChainTables& tables);

  // Whether, of the chains other than candidate, the one nearest (x, y)
  // is cut (mark not 0), as the scan of every chain in order with a
  // search box that shrinks to the best distance so far (from cap, a
  // number) tells it: the first chain at the smallest distance, or a later
  // one with a point at that distance strictly inside the box; true when
  // no chain comes within the box.
  bool nearest_is_cut(const std::vector<Chain>& chains, std::size_t candidate, float x, float y, float cap) const;

 private:
  levelpath::PointTree tree_;
};

}  // namespace levelchain
