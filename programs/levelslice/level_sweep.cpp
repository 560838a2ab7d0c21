/*
 * Sorts the levels by height for the walk in add, then turns the collected runs into slot offsets.
 */
#include "programs/levelslice/level_sweep.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "programs/levelslice/crossing.h"

namespace levelslice {

LevelSweep::LevelSweep(std::span<const float> level_z) : start_(level_z.size() + 1, 0) {
  std::vector<std::int32_t> order;
  // A NaN would break the sort's ordering; its level stays in start_ with an empty slot range.
  for (std::size_t i = 0; i < level_z.size(); ++i)
    if (!std::isnan(level_z[i])) order.push_back(static_cast<std::int32_t>(i));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return level_z[a] < level_z[b]; });
  sorted_level_ = order;
  for (std::int32_t i : order) sorted_z_.push_back(level_z[i]);
}

void LevelSweep::finish() {
  for (const Run& run : runs_)
    for (std::uint32_t j = run.first; j < run.last; ++j) ++start_[static_cast<std::size_t>(sorted_level_[j]) + 1];
  // Counts 2, 0, 3, held one place up as 0, 2, 0, 3, become starts 0, 2, 2, 5.
  std::partial_sum(start_.begin(), start_.end(), start_.begin());
}

}  // namespace levelslice
