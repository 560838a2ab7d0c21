/*
 * Both queries scan an inclusive index range once, keeping running extremes from the structs'
 * start values.
 */
#include "programs/levelpath/point_queries.h"

#include <algorithm>
#include <cmath>

#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace levelpath {

using services::ext;
using services::stored;

PointBox boxpts(const PassTables& t, int i1, int i2) {
  PointBox b;
  for (int k = i1; k <= i2; ++k) {
    b.xmin = std::min(b.xmin, t.x[k]);
    b.xmax = std::max(b.xmax, t.x[k]);
    b.ymin = std::min(b.ymin, t.y[k]);
    b.ymax = std::max(b.ymax, t.y[k]);
  }
  // An empty range leaves xmax - xmin at -2e7; the 0 keeps size from going negative.
  b.size = std::max({0.0f, stored(ext{b.xmax} - b.xmin), stored(ext{b.ymax} - b.ymin)});
  return b;
}

NearCut nearcut(const PassTables& t, int n, int k1, float px, float py, float lim) {
  NearCut near;
  for (int k = k1; k <= n; ++k) {
    if (t.attr[k] == 0) continue;
    if (std::fabs(ext{t.x[k]} - px) > lim || std::fabs(ext{t.y[k]} - py) > lim) continue;
    const float dist = geometry::plane_distance(px, py, t.x[k], t.y[k]);
    // Offsets 4 and 4 pass the box test for lim 5 but lie 5.66 away. Skipped, they leave dmin at
    // 1e7, which the steep pass takes as an unknown reach.
    if (dist <= lim) near.dmin = std::min(near.dmin, dist);
  }
  near.flag = near.dmin <= lim ? 1 : 0;
  return near;
}

}  // namespace levelpath
