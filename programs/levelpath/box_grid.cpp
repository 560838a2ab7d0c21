#include "programs/levelpath/box_grid.h"

#include <cmath>

namespace levelpath {

BoxGrid::BoxGrid(const std::vector<PointBox>& boxes, int first, int last) {
  if (last < first) return;
  // The grid spans the finite sides of the boxes; a cell is about as wide
  // as a box is on the whole, at most a few cells a box.
  double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY, widths = 0.0;
  int counted = 0;
  for (int id = first; id <= last; ++id) {
    const PointBox& b = boxes[static_cast<std::size_t>(id)];
    for (const double x : {double{b.xmin}, double{b.xmax}})
      if (std::isfinite(x)) xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    for (const double y : {double{b.ymin}, double{b.ymax}})
      if (std::isfinite(y)) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    const double w = std::max(double{b.xmax} - b.xmin, double{b.ymax} - b.ymin);
    if (std::isfinite(w) && w > 0.0) widths += w, ++counted;
  }
  if (!(xmin <= xmax) || !(ymin <= ymax)) xmin = xmax = ymin = ymax = 0.0;
  const double span = std::max({xmax - xmin, ymax - ymin, 1e-30});
  const double typical = counted > 0 ? widths / counted : span;
  const double count = static_cast<double>(last - first + 1);
  side_ = static_cast<int>(std::clamp(std::min(span / std::max(typical, 1e-30), std::sqrt(count)), 1.0, 1024.0));
  cell_ = span / side_;
  x0_ = xmin;
  y0_ = ymin;
  cells_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), {});
  for (int id = first; id <= last; ++id) {
    const PointBox& b = boxes[static_cast<std::size_t>(id)];
    // A box whose sides are the wrong way round is listed over the span
    // between them all the same.
    const int cx0 = column(std::min(b.xmin, b.xmax)), cx1 = column(std::max(b.xmin, b.xmax));
    const int cy0 = row(std::min(b.ymin, b.ymax)), cy1 = row(std::max(b.ymin, b.ymax));
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        cells_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(cx)].push_back(id);
  }
}

// The cell of a coordinate, those beyond the grid in its edge cells: the
// clamp keeps the order of coordinates, so a box and a window that meet
// share a cell.
int BoxGrid::index(double v, double origin) const {
  const double cell = std::floor((v - origin) / cell_);
  if (!(cell >= 0.0)) return 0;  // also for a side that is no number
  return cell >= side_ - 1 ? side_ - 1 : static_cast<int>(cell);
}

}  // namespace levelpath
