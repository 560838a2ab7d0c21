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
  std::pair<std::size_t, std::size_t> run_of(const SweepSegment& segment);
  // The first sorted level above z, walking from sorted level `from`.
  std::size_t upper_bound_from(float z, std::size_t from) const;

  std::vector<float> sorted_z_;            // the levels' heights, ascending, not-a-number left out
  std::vector<std::int32_t> sorted_level_; // the level of each sorted height
  std::size_t last_upper_ = 0;             // upper_bound_from of the last segment's second height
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
