#include "programs/levelslice/level_sweep.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "programs/levelslice/crossing.h"

namespace levelslice {
namespace {
constexpr std::uint32_t raised_bit = 0x80000000u;
}  // namespace

bool segment_is_valid(float z0, float z1) { return !(z0 > no_height) && !(z1 > no_height); }

LevelSweep::LevelSweep(std::span<const float> level_z) : start_(level_z.size() + 1, 0) {
  std::vector<std::int32_t> order;
  for (std::size_t i = 0; i < level_z.size(); ++i)
    if (!std::isnan(level_z[i])) order.push_back(static_cast<std::int32_t>(i));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return level_z[a] < level_z[b]; });
  sorted_level_ = order;
  for (std::int32_t i : order) sorted_z_.push_back(level_z[i]);
}

std::size_t LevelSweep::upper_bound_from(float z, std::size_t from) const {
  std::size_t i = std::min(from, sorted_z_.size());
  while (i < sorted_z_.size() && !(z < sorted_z_[i])) ++i;
  while (i > 0 && z < sorted_z_[i - 1]) --i;
  return i;
}

std::pair<std::size_t, std::size_t> LevelSweep::run_of(const SweepSegment& s) {
  if (!segment_is_valid(s.z0, s.z1) || std::isnan(s.z0) || std::isnan(s.z1) || s.z0 == s.z1) return {0, 0};
  const std::size_t upper0 = upper_bound_from(s.z0, last_upper_);
  const std::size_t upper1 = upper_bound_from(s.z1, upper0);
  last_upper_ = upper1;
  const bool rising = s.z0 < s.z1;
  const float high = rising ? s.z1 : s.z0;
  const std::size_t first = rising ? upper0 : upper1;
  std::size_t last = rising ? upper1 : upper0;
  // The level equal to the upper height is crossed when that point is
  // raised above it; the level equal to the lower height never is: raised,
  // the lower point lies above the level, not raised, on it.
  if (last > 0 && sorted_z_[last - 1] == high) {
    const bool high_raised = rising || s.first_raised;
    if (!(high_raised && raise_at_level(high, high) > high))
      while (last > 0 && sorted_z_[last - 1] == high) --last;  // the levels equal to it left out
  }
  return {first, std::max(first, last)};
}

void LevelSweep::add(const SweepSegment& segment) {
  if (segment.second_point < 0) throw std::invalid_argument("point number below 0");
  const auto [first, last] = run_of(segment);
  if (first == last) return;
  runs_.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                   static_cast<std::uint32_t>(segment.second_point) | (segment.first_raised ? raised_bit : 0u)});
}

void LevelSweep::finish() {
  for (const Run& run : runs_)
    for (std::uint32_t j = run.first; j < run.last; ++j) ++start_[static_cast<std::size_t>(sorted_level_[j]) + 1];
  std::partial_sum(start_.begin(), start_.end(), start_.begin());
  entries_.assign(start_.back(), 0);
  // Placed in the order added; start_[level] moves on to the next level's
  // start as the level fills.
  for (const Run& run : runs_)
    for (std::uint32_t j = run.first; j < run.last; ++j) entries_[start_[static_cast<std::size_t>(sorted_level_[j])]++] = run.entry;
  runs_ = {};
}

std::vector<LevelSweep::Entry> LevelSweep::segments_at(int level) const {
  // After filling, start_[level] is the start of the next level; the
  // level's own start is where the previous one ends.
  const std::uint64_t begin = level == 0 ? 0 : start_[static_cast<std::size_t>(level) - 1];
  const std::uint64_t end = start_[static_cast<std::size_t>(level)];
  std::vector<Entry> out;
  out.reserve(end - begin);
  for (std::uint64_t i = begin; i < end; ++i)
    out.push_back({static_cast<std::int32_t>(entries_[i] & ~raised_bit), (entries_[i] & raised_bit) != 0});
  return out;
}

}  // namespace levelslice
