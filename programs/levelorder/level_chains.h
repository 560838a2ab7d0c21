// The points of one level as the ordering gathers them: the contours in
// the order taken, cut into chains wherever the jump to the next contour
// was longer than the link distance, and the joined chains made of them.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/space_geometry.h"

namespace levelorder {

struct ChainPoint {
  float x = 0.0f;
  float y = 0.0f;
  std::int16_t attribute = 0;  // 1 steep, 0 shallow
  bool operator==(const ChainPoint&) const = default;
};

using Chain = std::vector<ChainPoint>;

// Most points of one level, and of one joined chain.
inline constexpr int level_point_capacity = 150000;
// Most chains of one level.
inline constexpr int level_chain_capacity = 10000;

struct LevelChains {
  Chain points;
  // ends[m - 1]: the number of points up to and including chain m. A level
  // starts with one chain of no point.
  std::vector<int> ends{0};
};

using geometry::plane_distance;

}  // namespace levelorder
