// The plan boxes of a set of ids in a grid of cells, each box listed in
// every cell it covers, so that the ids whose boxes may meet a window are
// found among the cells the window covers instead of among all boxes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "programs/levelpath/point_queries.h"

namespace levelpath {

class BoxGrid {
 public:
  // boxes[id] for the ids first .. last.
  BoxGrid(const std::vector<PointBox>& boxes, int first, int last);

  // Every id whose box meets the window [xmin, xmax] x [ymin, ymax] (its
  // sides within them, as numbers compare), and some whose box does not,
  // ascending, in ids; keep(id) false drops an id from the grid for good.
  // A window with a side that is no number meets no box.
  template <typename Keep>
  void near(double xmin, double xmax, double ymin, double ymax, const Keep& keep, std::vector<int>& ids) {
    ids.clear();
    if (cells_.empty() || xmin != xmin || xmax != xmax || ymin != ymin || ymax != ymax) return;
    const int cx0 = column(xmin), cx1 = column(xmax), cy0 = row(ymin), cy1 = row(ymax);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) {
        std::vector<int>& cell = cells_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(side_) +
                                        static_cast<std::size_t>(cx)];
        std::erase_if(cell, [&](int id) { return !keep(id); });
        ids.insert(ids.end(), cell.begin(), cell.end());
      }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }

 private:
  int column(double x) const { return index(x, x0_); }
  int row(double y) const { return index(y, y0_); }
  int index(double v, double origin) const;

  int side_ = 0;  // cells a row and rows
  double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
  std::vector<std::vector<int>> cells_;
};

}  // namespace levelpath
