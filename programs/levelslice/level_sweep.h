// Which levels each segment of the section profiles crosses, found without
// testing the others: a segment crosses exactly the levels strictly between
// its two heights, plus the level equal to its upper height when that point
// is raised at the level. So with the levels sorted by height the crossed
// levels are one contiguous run, found by two searches among the few levels
// near each height (see the buckets below), and the cost
// of slicing grows with the segments plus the crossings, not with
// segments times levels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
// that cross it, in the order they were added.
class LevelSweep {
 public:
  explicit LevelSweep(std::span<const float> level_z);

  // Every segment once, in order; then finish places them by level.
  void add(const SweepSegment& segment);
  void finish();

  struct Entry {
    std::int32_t second_point;
    bool first_raised;
  };
  std::vector<Entry> segments_at(int level) const;  // level from 0

 private:
  std::pair<std::size_t, std::size_t> run_of(const SweepSegment& segment) const;
  std::size_t bucket_of(float z) const;
  std::size_t upper_bound_of(float z) const;  // the first sorted level above z
  std::size_t lower_bound_of(float z) const;  // the first sorted level at or above z

  std::vector<float> sorted_z_;            // the levels' heights, ascending, not-a-number left out
  std::vector<std::int32_t> sorted_level_; // the level of each sorted height
  // Buckets of equal width over the sorted heights, so that a search looks
  // among the levels of one bucket only: bucket_first_[b] is the first
  // sorted level of bucket b or above. bucket_of never decreases as z
  // grows, so a level of a lower bucket lies below z, one of a higher above.
  double bucket_base_ = 0.0;
  double bucket_scale_ = 0.0;
  std::vector<std::uint32_t> bucket_first_;
  // A segment that crosses levels, until finish places it.
  struct Run {
    std::uint32_t first, last;  // sorted levels first to last - 1
    std::uint32_t entry;        // as in entries_
  };
  std::vector<Run> runs_;
  std::vector<std::uint64_t> start_;       // per level, where its segments begin
  std::vector<std::uint32_t> entries_;     // second point, top bit: first point raised
};

// Whether the segment is a valid one: neither height is above no_height.
bool segment_is_valid(float z0, float z1);

}  // namespace levelslice
