// The reduced contours as the ordering takes them: the entries of the
// reduced contour table, each open until taken, and the search for the
// open contour of a level whose entry point lies nearest to where the last
// one ended.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"

namespace levelorder {

// Entries kept at most; the lines after are not read.
inline constexpr int entry_capacity = 100000;

// The entries of the reduced table on unit, to its end or first read error.
// A line of fewer than two records is left out. Reaching the capacity
// writes two warnings and ends the reading.
std::vector<chain_files::ContourEntry> read_entries(int unit);

class ContourEntries {
 public:
  // points_unit: the reduced contour point file, open as a direct file.
  ContourEntries(std::vector<chain_files::ContourEntry> entries, int points_unit);

  // The level of the first open entry in table order; nothing when every
  // entry is taken. Direction 0 marks an entry as taken.
  std::optional<std::int32_t> first_open_level() const;

  struct Pick {
    std::size_t entry = 0;
    float distance = 0.0f;
  };
  // The open entry nearest (in the plane) to (x0, y0) among those before
  // the first open entry of a higher level than `level`; a later entry
  // within 1e-6 of the best distance replaces the earlier pick.
  std::optional<Pick> nearest(std::int32_t level, float x0, float y0);

  // The points of the entry in its direction (first to last for direction
  // 1, else last to first); the entry is taken afterwards.
  std::vector<chain_files::StoredPoint> take(std::size_t entry);

 private:
  const chain_files::StoredPoint& entry_point(std::size_t entry);
  chain_files::StoredPoint read_point(std::int32_t record) const;

  std::vector<chain_files::ContourEntry> entries_;
  std::vector<std::optional<chain_files::StoredPoint>> entry_points_;  // read once, when first needed
  int points_unit_;
};

}  // namespace levelorder
