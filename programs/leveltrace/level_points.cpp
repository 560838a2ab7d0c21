#include "programs/leveltrace/level_points.h"

namespace leveltrace {

void PointList::append(float x, float y, float z, std::int16_t attribute) {
  ListPoint p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.attribute = attribute;
  points_.push_back(p);
}

int LevelPoints::total() const {
  int n = 0;
  for (const auto& l : lists_) n += l.count();
  return n;
}

void LevelPoints::clear() {
  for (auto& l : lists_) l.clear();
}

int list_for_crossing(Family family, float kind) {
  const int first = family == Family::x_sections ? 1 : 3;
  return kind >= 1.5f ? first + 1 : first;
}

std::array<int, 2> perpendicular_lists(int k) {
  return is_x_list(k) ? std::array<int, 2>{3, 4} : std::array<int, 2>{1, 2};
}

void allfree(LevelPoints& points) {
  for (int k = 1; k <= 4; ++k) {
    auto& l = points.list(k);
    for (int i = 1; i <= l.count(); ++i) l.at(i).available = true;
  }
}

// A bisection that may stop one step early: the result is at most the first
// index whose coordinate reaches v, never past it, because the scans that
// start here skip the points below their window by the window test.
int lowbound(const LevelPoints& points, int k, float v) {
  const PointList& l = points.list(k);
  const int count = l.count();
  int lo = 1;
  int hi = count;
  int mid = (count + 1) / 2;
  for (int pass = 0; pass < count / 2; ++pass) {
    mid = (hi + lo) / 2;
    if (sort_coordinate(k, l.at(mid)) < v) {
      lo = mid;
    } else {
      hi = mid;
    }
    if (hi - lo < 2) break;
  }
  const int result = mid > 1 ? mid - 1 : mid;
  return result < 1 ? 1 : result;
}

}  // namespace leveltrace
