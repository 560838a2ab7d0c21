// The contours strung together level by level into level path records:
// the first entry of the table first, then always the nearest end with the
// level difference weighed heavily, every contour of a level before the
// next level; clearance records where the jump is long or the level
// changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/level_path_record.h"

namespace levelchain {

inline constexpr float chain_level_weight = 99999.0f;

struct ChainEntry {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t level = 0;  // level number: 1000 minus the level index
  bool used = false;
  bool operator==(const ChainEntry&) const = default;
};

// The table lines that span at least three records, in order.
std::vector<ChainEntry> chain_entries(const std::vector<chain_files::ContourEntry>& lines);

using PointReader = std::function<chain_files::StoredPoint(int record)>;

// The ordered records, ending with the final clearance record. Calls
// progress_bar once before the first pick and once a pick.
std::vector<chain_files::LevelPathRecord> order_chains(std::vector<ChainEntry> entries, float d, float safe_z,
                                                       const PointReader& read);

}  // namespace levelchain
