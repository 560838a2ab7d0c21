// The difference polylines of difference mode: a steep crossing keeps its
// mark only when it lies on one of them. Each polyline is held as the
// segment from its first to its last point; separators keep the polylines
// apart. The list must be ordered by section coordinate, and each segment
// by increasing coordinate along the section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levelslice {

inline constexpr int max_difference_points = 700000;
inline constexpr float difference_separator = 99990.0f;  // an x at or above it separates polylines

class DifferenceList {
 public:
  // Takes one point as read; false when it would be a further point past
  // max_difference_points (the run stops with "ni > 700000").
  bool add(float x, float y);
  // Ends the reading: the longest run of points sharing their section
  // coordinate with one of the two before them, for direction 1 (sections
  // at constant x) or 2 (constant y).
  void finish(int direction);

  int count() const { return static_cast<int>(dx_.size()); }
  float dx(int i) const { return dx_[static_cast<std::size_t>(i) - 1]; }  // from 1
  float dy(int i) const { return dy_[static_cast<std::size_t>(i) - 1]; }
  int longest_run() const { return longest_; }

 private:
  std::vector<float> dx_;
  std::vector<float> dy_;
  int longest_ = 0;
};

// `ondiff` with its remembered index: the search of one level moves
// forward through the list, stepping back only by six times the longest run
// from where the last search stopped.
class DifferenceSearch {
 public:
  DifferenceSearch(const DifferenceList& list, int direction) : list_(list), direction_(direction) {}
  void start_level() { remembered_ = 1; }
  // 1 when the crossing lies on a difference segment of its section, else 0.
  std::int16_t ondiff(float xc, float yc);

 private:
  const DifferenceList& list_;
  int direction_;
  int remembered_ = 1;
};

enum class DifferenceRead { ok, not_found, too_many_points };

// Reads "$TMP/diff1.res" (direction 1) or "$TMP/diff2.res" (direction 2)
// into the list, on the given unit. On not_found the caller reports
// "diff.res not found !", on too_many_points "ni > 700000", and stops.
DifferenceRead read_difference_list(const std::string& path, int unit, int direction,
                                    DifferenceList& list);

}  // namespace levelslice
