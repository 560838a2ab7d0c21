// Which levels each segment of the section profiles crosses, found without
// testing the others: a segment crosses exactly the levels strictly between
// its two heights, plus the level equal to its upper height when that point
// is raised at the level. So with the levels sorted by height the crossed
// levels are one contiguous run. Its ends are found by walking the sorted
// levels from where the segment before left off: along a section the
// heights move little from point to point, and a walk that passes levels
// passes levels the segment crosses. So the cost of slicing grows with the
// segments plus the crossings, not with segments times levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "programs/levelslice/crossing.h"

namespace levelslice {

// One segment as the sweep sees it: the point number of its second point,
// the two raw heights and whether its first point is raised at a level it
// equals (the first point of a section, or a point reached by a valid
// segment; the second point always is).
struct SweepSegment {
  std::int32_t second_point;
  float z0;
  float z1;
  bool first_raised;
};

// Segments by level: for each level, in the order given, the segments
// that cross it, in the order they were added. Each segment at each level
// it crosses has a slot; the slots of a level are consecutive.
class LevelSweep {
 public:
  explicit LevelSweep(std::span<const float> level_z);

  // Every segment once, in order; then finish counts the slots.
  void add(const SweepSegment& segment);
  void finish();

  struct Entry {
    std::int32_t second_point;
    bool first_raised;
  };
  std::size_t slot_count() const { return start_.back(); }
  // The slots of a level (from 0): first, one past the last.
  std::pair<std::size_t, std::size_t> slots_of(int level) const {
    return {start_[static_cast<std::size_t>(level)], start_[static_cast<std::size_t>(level) + 1]};
  }
  // Calls visit(level, slot, entry) for every segment at every level it
  // crosses, segment after segment in the order they were added, so that a
  // caller reads what it needs of each segment in that order.
  template <class Visit>
  void for_each_slot(Visit visit) const {
    std::vector<std::uint64_t> next(start_.begin(), start_.end() - 1);
    for (const Run& run : runs_) {
      const Entry entry{static_cast<std::int32_t>(run.entry & ~raised_bit), (run.entry & raised_bit) != 0};
      for (std::uint32_t j = run.first; j < run.last; ++j) {
        const auto level = static_cast<std::size_t>(sorted_level_[j]);
        visit(static_cast<int>(level), static_cast<std::size_t>(next[level]++), entry);
      }
    }
  }

 private:
  std::pair<std::size_t, std::size_t> run_of(const SweepSegment& segment);
  // The first sorted level above z, walking from sorted level `from`.
  std::size_t upper_bound_from(float z, std::size_t from) const;

  static constexpr std::uint32_t raised_bit = 0x80000000u;
  std::vector<float> sorted_z_;            // the levels' heights, ascending, not-a-number left out
  std::vector<std::int32_t> sorted_level_; // the level of each sorted height
  std::size_t last_upper_ = 0;             // upper_bound_from of the last segment's second height
  // A segment that crosses levels, until finish places it.
  struct Run {
    std::uint32_t first, last;  // sorted levels first to last - 1
    std::uint32_t entry;        // second point, top bit: first point raised
  };
  std::vector<Run> runs_;
  std::vector<std::uint64_t> start_;       // per level, its first slot; then the number of slots
};

// Whether the segment is a valid one: neither height is above no_height.
inline bool segment_is_valid(float z0, float z1) { return !(z0 > no_height) && !(z1 > no_height); }

// Inline: called for every segment of every section.
inline void LevelSweep::add(const SweepSegment& segment) {
  if (segment.second_point < 0) throw std::invalid_argument("point number below 0");
  const auto [first, last] = run_of(segment);
  if (first == last) return;
  runs_.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                   static_cast<std::uint32_t>(segment.second_point) | (segment.first_raised ? raised_bit : 0u)});
}

inline std::size_t LevelSweep::upper_bound_from(float z, std::size_t from) const {
  std::size_t i = std::min(from, sorted_z_.size());
  while (i < sorted_z_.size() && !(z < sorted_z_[i])) ++i;
  while (i > 0 && z < sorted_z_[i - 1]) --i;
  return i;
}

inline std::pair<std::size_t, std::size_t> LevelSweep::run_of(const SweepSegment& s) {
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

}  // namespace levelslice
