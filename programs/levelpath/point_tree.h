// Plan points with ids in a tree of boxes (each node the box of its
// points and the count of those still in), for nearest-point searches
// that open only the boxes that can hold a point as near as the best so
// far, and that remove the points of an id once it is taken.
#pragma once

#include <cstddef>
#include <vector>

namespace levelpath {

struct TreePoint {
  float x = 0.0f;
  float y = 0.0f;
  int id = 0;  // 0 .. ids - 1
};

struct TreeBox {
  float xmin, xmax, ymin, ymax;
};

class PointTree {
 public:
  // The points must have finite coordinates; ids run below `ids`.
  PointTree(std::vector<TreePoint> points, int ids);

  // The points of id leave the tree.
  void remove(int id);

  // Visits the points still in, box by box: bound(box) is a distance that
  // no point of the box comes below, and a box whose bound is above
  // best() is passed over; visit(point) is called for the points of the
  // boxes opened, the nearer box first.
  template <typename Bound, typename Best, typename Visit>
  void search(const Bound& bound, const Best& best, const Visit& visit) const {
    if (!nodes_.empty()) search_from(0, bound(box_of(0)), bound, best, visit);
  }

 private:
  struct Node {
    TreeBox box;
    int count;   // its points still in
    int lo, hi;  // its points: lo .. hi - 1
    int left, right;
  };
  int build(int lo, int hi);
  const TreeBox& box_of(int node) const { return nodes_[static_cast<std::size_t>(node)].box; }

  template <typename Bound, typename Best, typename Visit>
  void search_from(int at, float at_bound, const Bound& bound, const Best& best, const Visit& visit) const {
    const Node& n = nodes_[static_cast<std::size_t>(at)];
    if (n.count == 0 || at_bound > best()) return;
    if (n.left < 0) {
      for (int p = n.lo; p < n.hi; ++p)
        if (in_[static_cast<std::size_t>(p)]) visit(points_[static_cast<std::size_t>(p)]);
      return;
    }
    const float l = bound(box_of(n.left)), r = bound(box_of(n.right));
    if (!(r < l)) {
      search_from(n.left, l, bound, best, visit);
      search_from(n.right, r, bound, best, visit);
    } else {
      search_from(n.right, r, bound, best, visit);
      search_from(n.left, l, bound, best, visit);
    }
  }

  std::vector<TreePoint> points_;  // in tree order
  std::vector<bool> in_;
  std::vector<Node> nodes_;
  std::vector<int> start_of_id_;  // the positions of id: by_id_[start[id] .. start[id + 1] - 1]
  std::vector<int> by_id_;
};

}  // namespace levelpath
