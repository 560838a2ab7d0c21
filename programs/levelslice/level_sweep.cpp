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

  const std::size_t n = sorted_z_.size();
  std::size_t buckets = 1;
  if (n > 1 && std::isfinite(sorted_z_.front()) && std::isfinite(sorted_z_.back()) &&
      sorted_z_.back() > sorted_z_.front()) {
    buckets = 2 * n;
    bucket_base_ = sorted_z_.front();
    bucket_scale_ = static_cast<double>(buckets) / (double{sorted_z_.back()} - double{sorted_z_.front()});
  }
  bucket_first_.assign(buckets + 1, static_cast<std::uint32_t>(n));
  for (std::size_t i = n; i-- > 0;) bucket_first_[bucket_of(sorted_z_[i])] = static_cast<std::uint32_t>(i);
  for (std::size_t b = buckets; b-- > 0;) bucket_first_[b] = std::min(bucket_first_[b], bucket_first_[b + 1]);
}

std::size_t LevelSweep::bucket_of(float z) const {
  const std::size_t last = bucket_first_.size() - 2;
  const double t = (double{z} - bucket_base_) * bucket_scale_;
  if (!(t > 0.0)) return 0;
  if (t >= static_cast<double>(last)) return last;
  return static_cast<std::size_t>(t);
}

std::size_t LevelSweep::upper_bound_of(float z) const {
  const std::size_t b = bucket_of(z);
  const auto begin = sorted_z_.begin();
  return static_cast<std::size_t>(std::upper_bound(begin + bucket_first_[b], begin + bucket_first_[b + 1], z) - begin);
}

std::size_t LevelSweep::lower_bound_of(float z) const {
  const std::size_t b = bucket_of(z);
  const auto begin = sorted_z_.begin();
  return static_cast<std::size_t>(std::lower_bound(begin + bucket_first_[b], begin + bucket_first_[b + 1], z) - begin);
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
  const std::size_t first = upper_bound_of(low);
  const std::size_t last = high_included ? upper_bound_of(high) : lower_bound_of(high);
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
