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

std::pair<std::size_t, std::size_t> LevelSweep::run_of(const SweepSegment& s) const {
  if (!segment_is_valid(s.z0, s.z1) || std::isnan(s.z0) || std::isnan(s.z1) || s.z0 == s.z1) return {0, 0};
  const bool rising = s.z0 < s.z1;
  const float low = rising ? s.z0 : s.z1;
  const float high = rising ? s.z1 : s.z0;
  const bool high_raised = rising || s.first_raised;
  // The level equal to the upper height is crossed when that point is
  // raised above it; the level equal to the lower height never is: raised,
  // the lower point lies above the level, not raised, on it.
  const bool high_included = high_raised && raise_at_level(high, high) > high;
  const auto first = std::upper_bound(sorted_z_.begin(), sorted_z_.end(), low);
  const auto last = high_included ? std::upper_bound(first, sorted_z_.end(), high)
                                  : std::lower_bound(first, sorted_z_.end(), high);
  return {static_cast<std::size_t>(first - sorted_z_.begin()),
          static_cast<std::size_t>(last - sorted_z_.begin())};
}

void LevelSweep::add(const SweepSegment& segment) {
  if (segment.second_point < 0) throw std::invalid_argument("point number below 0");
  const auto [first, last] = run_of(segment);
  for (std::size_t j = first; j < last; ++j) {
    const auto level = static_cast<std::size_t>(sorted_level_[j]);
    if (!filling_) {
      ++start_[level + 1];
    } else {
      entries_[start_[level]++] =
          static_cast<std::uint32_t>(segment.second_point) | (segment.first_raised ? raised_bit : 0u);
    }
  }
}

void LevelSweep::start_filling() {
  std::partial_sum(start_.begin(), start_.end(), start_.begin());
  entries_.assign(start_.back(), 0);
  filling_ = true;
}

std::vector<LevelSweep::Entry> LevelSweep::segments_at(int level) const {
  // While filling, start_[level] moved to the start of the next level; the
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
