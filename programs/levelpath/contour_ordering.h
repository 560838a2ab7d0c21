// Contour ordering and linking: the reduced contours put into machining
// order, nearest first from the current point with height differences
// weighed far above plan distances, so the path works down the part level
// by level and finishes each level before it leaves it. Each contour is
// written whole as path records; one that starts near the end of the one
// before follows it in the same chain, the others are set apart by
// clearance records.
#pragma once

#include <functional>
#include <vector>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/path_record.h"

namespace levelpath {

// `zwdist`: sqrt(w (z1 - z2)^2 + (y1 - y2)^2 + (x1 - x2)^2) in double,
// rounded to float; with w = 0 the plan distance.
float zwdist(float x1, float y1, float z1, float x2, float y2, float z2, float w);

inline constexpr float level_weight = 10000000.0f;

struct OrderingInput {
  std::vector<chain_files::ContourEntry> contours;  // direction is the contour's code
  float start_x = 0.0f;
  float start_y = 0.0f;
  float start_z = 0.0f;
  int direction_mode = 1;
  float link = 0.0f;       // 1.2 d: a longer jump starts a new chain
  float level_gap = 0.0f;  // the largest gap between two levels
};

using PointReader = std::function<chain_files::StoredPoint(int record)>;

// The ordered, linked records: a separator opening the first chain, the
// contours, a pair of separators between chains that do not join, and a
// final separator. Calls progress_bar once a pick.
std::vector<chain_files::PathRecord> order_contours(const OrderingInput& input, const PointReader& read);

}  // namespace levelpath
