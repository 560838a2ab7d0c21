// The point table of one slicing direction: points numbered from 1, the
// first ones in memory and the rest in the overflow file "$TMP/tslfic.tmp",
// record k - memory capacity for point k, so that profile files of any size
// are sliced in one pass per level.
#pragma once

#include <cstdint>
#include <vector>

#include "services/large_arrays.h"

namespace levelslice {

inline constexpr std::int32_t default_memory_points = 2500000;
inline constexpr int overflow_record_length = 12;  // x, y, z as 32-bit reals

struct TablePoint {
  float x;
  float y;
  float z;
};

class PointTable {
 public:
  // memory_points is a setting only so that tests can reach the overflow
  // file with a small fixture. overflow_unit: an open direct unit, or -1.
  explicit PointTable(int overflow_unit = -1, std::int32_t memory_points = default_memory_points);

  void putpt(std::int32_t k, float x, float y, float z) {
    const auto i = static_cast<std::size_t>(k) - 1;  // k below 1: far beyond the table
    if (k >= 1 && k <= memory_points_ && i <= memory_.size()) {
      if (i == memory_.size())
        memory_.push_back({x, y, z});
      else
        memory_[i] = {x, y, z};
      return;
    }
    put_beyond(k, x, y, z);
  }
  // A point that cannot be had (an overflow record that does not read, a
  // number outside the table) is all markers, so it never crosses a level.
  TablePoint getpt(std::int32_t k) const {
    const auto i = static_cast<std::size_t>(k) - 1;  // k below 1: far beyond the table
    if (k >= 1 && i < memory_.size()) return memory_[i];
    return point_beyond_memory(k);
  }
  // Room in memory for the first `points` points, as many as will be stored.
  void reserve(std::int32_t points);
  // An empty table takes `points` as its points 1, 2, ... when they all fit
  // in memory; false, and nothing taken, when not.
  bool take_points(services::LargeVector<TablePoint>& points);

 private:
  TablePoint point_beyond_memory(std::int32_t k) const;
  void put_beyond(std::int32_t k, float x, float y, float z);  // past the points stored so far

  int overflow_unit_;
  std::int32_t memory_points_;
  services::LargeVector<TablePoint> memory_;
};

}  // namespace levelslice
