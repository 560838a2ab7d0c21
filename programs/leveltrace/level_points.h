// The crossing points of one Z level, as the tracer works on them: four
// lists, each kept in the order of its crossing file, with an availability
// flag per point.
//
//   list 1: sections at constant x, falling crossings   (sorted by x)
//   list 2: sections at constant x, rising crossings    (sorted by x)
//   list 3: sections at constant y, falling crossings   (sorted by y)
//   list 4: sections at constant y, rising crossings    (sorted by y)
//
// Lists and points are numbered from 1, so that 0 can mean "none".
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/real_arithmetic.h"

namespace leveltrace {

using services::ext;

struct Point3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct ListPoint : Point3 {
  std::int16_t attribute = 0;  // 1 steep, 0 shallow
  bool available = true;
};

// Which crossing file a point comes from.
enum class Family { x_sections, y_sections };

inline constexpr int list_capacity = 150000;  // points of one list at one level

class PointList {
 public:
  int count() const { return static_cast<int>(points_.size()); }
  bool full() const { return count() >= list_capacity; }

  // Appends one point, available. The caller checks full() first: reaching
  // the capacity is a reported error of the reader, not of this table.
  void append(float x, float y, float z, std::int16_t attribute);
  void clear() { points_.clear(); }

  ListPoint& at(int i) { return points_.at(static_cast<std::size_t>(i - 1)); }
  const ListPoint& at(int i) const { return points_.at(static_cast<std::size_t>(i - 1)); }

 private:
  std::vector<ListPoint> points_;
};

class LevelPoints {
 public:
  PointList& list(int k) { return lists_.at(static_cast<std::size_t>(k - 1)); }
  const PointList& list(int k) const { return lists_.at(static_cast<std::size_t>(k - 1)); }
  ListPoint& at(int k, int i) { return list(k).at(i); }
  const ListPoint& at(int k, int i) const { return list(k).at(i); }
  int total() const;
  void clear();

 private:
  std::array<PointList, 4> lists_;
};

// The list that receives a crossing record of the given file: kind 1.5 or
// more (rising) goes to the second list of the family.
int list_for_crossing(Family family, float kind);

// Lists 1 and 2. Inline, with the two below: every window scan of the
// tracer asks them for each point it passes.
inline bool is_x_list(int k) {
  if (k < 1 || k > 4) throw std::out_of_range("point list " + std::to_string(k));
  return k <= 2;
}
// The coordinate by which list k is ordered: x for lists 1 and 2, y else.
inline float sort_coordinate(int k, const Point3& p) { return is_x_list(k) ? p.x : p.y; }
// The other coordinate.
inline float cross_coordinate(int k, const Point3& p) { return is_x_list(k) ? p.y : p.x; }
// The two lists of the other family, in the order they are searched.
std::array<int, 2> perpendicular_lists(int k);

// Every point of the four lists becomes available.
void allfree(LevelPoints& points);

// The index from which a scan of list k in its sort coordinate misses no
// point whose coordinate is at least v (1 for an empty list).
int lowbound(const LevelPoints& points, int k, float v);

}  // namespace leveltrace
