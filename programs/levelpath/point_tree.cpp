/*
 * Builds the box tree by recursive median splits, which reorder the points, and then indexes their
 * final positions by id. Removal uses that index to clear a point's flag and lower the counts from
 * the root to its leaf; boxes never shrink, so they stay valid but looser bounds.
 */
#include "programs/levelpath/point_tree.h"

#include <algorithm>
#include <numeric>

namespace levelpath {
namespace {

constexpr int leaf_size = 8;

}  // namespace

PointTree::PointTree(std::vector<TreePoint> points, int ids) : points_(std::move(points)) {
  in_.assign(points_.size(), true);
  if (!points_.empty()) build(0, static_cast<int>(points_.size()));
  start_of_id_.assign(static_cast<std::size_t>(std::max(ids, 0)) + 1, 0);
  // Counts go one slot up so that the running sum gives starts: ids 0, 2, 0 with three ids count
  // to 0, 2, 0, 1 and sum to 0, 2, 2, 3.
  for (const TreePoint& p : points_) ++start_of_id_[static_cast<std::size_t>(p.id) + 1];
  std::partial_sum(start_of_id_.begin(), start_of_id_.end(), start_of_id_.begin());
  by_id_.resize(points_.size());
  std::vector<int> next(start_of_id_.begin(), start_of_id_.end() - 1);
  for (std::size_t p = 0; p < points_.size(); ++p)
    by_id_[static_cast<std::size_t>(next[static_cast<std::size_t>(points_[p].id)]++)] = static_cast<int>(p);
}

int PointTree::build(int lo, int hi) {
  const auto first = points_.begin() + lo, last = points_.begin() + hi;
  TreeBox box{first->x, first->x, first->y, first->y};
  for (auto p = first; p != last; ++p) {
    box.xmin = std::min(box.xmin, p->x);
    box.xmax = std::max(box.xmax, p->x);
    box.ymin = std::min(box.ymin, p->y);
    box.ymax = std::max(box.ymax, p->y);
  }
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back({box, hi - lo, lo, hi, -1, -1});
  if (hi - lo <= leaf_size) return at;
  // Split at the median of the wider side.
  const bool by_x = static_cast<double>(box.xmax) - box.xmin >= static_cast<double>(box.ymax) - box.ymin;
  // Halving by position leaves neither side empty even when all points coincide; 9 points split
  // into 4 and 5.
  const int mid = lo + (hi - lo) / 2;
  std::nth_element(first, points_.begin() + mid, last,
                   [by_x](const TreePoint& a, const TreePoint& b) { return by_x ? a.x < b.x : a.y < b.y; });
  const int left = build(lo, mid);
  const int right = build(mid, hi);
  // The node is reached by index again because the recursive calls grow nodes_ and may move it.
  nodes_[static_cast<std::size_t>(at)].left = left;
  nodes_[static_cast<std::size_t>(at)].right = right;
  return at;
}

void PointTree::remove(int id) {
  if (id < 0 || static_cast<std::size_t>(id) + 1 >= start_of_id_.size()) return;
  for (int k = start_of_id_[static_cast<std::size_t>(id)]; k < start_of_id_[static_cast<std::size_t>(id) + 1]; ++k) {
    const int p = by_id_[static_cast<std::size_t>(k)];
    // A repeated removal must not lower the counts twice.
    if (!in_[static_cast<std::size_t>(p)]) continue;
    in_[static_cast<std::size_t>(p)] = false;
    for (int n = 0; n >= 0;) {
      Node& node = nodes_[static_cast<std::size_t>(n)];
      --node.count;
      n = node.left < 0 ? -1 : (p < nodes_[static_cast<std::size_t>(node.left)].hi ? node.left : node.right);
    }
  }
}

}  // namespace levelpath
