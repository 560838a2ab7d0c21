/*
 * Reduces difference polylines to segments between their end points and tells whether a crossing
 * lies on one of them. The reader passes each point to add and then calls finish, which measures
 * the longest run for one direction; the search walks the list by index and uses that run to set
 * where its next call starts. Reader and search must therefore be given the same direction.
 */
#include "programs/levelslice/difference_list.h"

#include <algorithm>
#include <cmath>

#include "services/file_units.h"
#include "services/sequential_open.h"
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {
using services::ext;
}  // namespace

bool DifferenceList::add(float x, float y) {
  const std::size_t n = dx_.size();
  if (n > 0 && x == dx_[n - 1] && y == dy_[n - 1]) return true;
  // Inside a polyline only its first and its last point matter.
  if (n >= 2 && dx_[n - 2] < difference_separator && dx_[n - 1] < difference_separator &&
      x < difference_separator) {
    // The newer of the two held points is overwritten, so (1,0), (1,2), (1,5) leaves (1,0), (1,5).
    // The count does not grow, so this still succeeds on a full list.
    dx_[n - 1] = x;
    dy_[n - 1] = y;
    return true;
  }
  if (n >= static_cast<std::size_t>(max_difference_points)) return false;
  dx_.push_back(x);
  dy_.push_back(y);
  return true;
}

void DifferenceList::finish(int direction) {
  const auto section = [&](int i) { return direction == 1 ? dx(i) : dy(i); };
  int run = 0;
  longest_ = 0;
  for (int i = 3; i <= count(); ++i) {
    if (!(dx(i) < difference_separator)) continue;
    // Looking two back reaches across a single separator, so neighbouring polylines on the same
    // section count as one run.
    if (section(i) == section(i - 1) || section(i) == section(i - 2)) {
      ++run;
    } else {
      longest_ = std::max(longest_, run);
      run = 0;
    }
  }
}

std::int16_t DifferenceSearch::ondiff(float xc, float yc) {
  const int n = list_.count();
  // Along the section and across it, by direction.
  const float across = direction_ == 1 ? xc : yc;
  const float along = direction_ == 1 ? yc : xc;
  std::int16_t attribute = 0;
  // Stepping back can leave the remembered index at zero or below, while the list counts from 1.
  int i = std::max(remembered_, 1);
  for (; i <= n - 1; ++i) {
    if (list_.dx(i) > difference_separator || list_.dx(i + 1) > difference_separator) continue;
    const float c = direction_ == 1 ? list_.dx(i) : list_.dy(i);
    const float a0 = direction_ == 1 ? list_.dy(i) : list_.dx(i);
    const float a1 = direction_ == 1 ? list_.dy(i + 1) : list_.dx(i + 1);
    // Sections come in increasing order, so once one lies past the crossing no later segment can
    // match.
    if (c > ext{across} + 0.01f) break;
    if (std::fabs(ext{c} - across) < 0.01f && a0 <= along && along <= a1) {
      attribute = 1;
      break;
    }
  }
  if (i > n - 1) i = n;
  remembered_ = i - 6 * list_.longest_run();
  return attribute;
}

// Points are appended to what the list already holds, so pass an empty one.
DifferenceRead read_difference_list(const std::string& path, int unit, int direction,
                                    DifferenceList& list) {
  using services::IoStatus;
  int exists = 0;
  services::fexist(path, exists);
  if (exists == 0) return DifferenceRead::not_found;
  int err = 0;
  services::openunf(unit, path, 1, err);
  services::Bytes header;
  // The first record is read only to get past it; points start at the second.
  if (services::try_read_record(unit, header) == IoStatus::ok) {
    float x = 0.0f;
    float y = 0.0f;
    float unused = 0.0f;
    while (services::try_read_unformatted(unit, {x, y, unused}) == IoStatus::ok) {
      if (!list.add(x, y)) {
        services::close_unit(unit);
        return DifferenceRead::too_many_points;
      }
    }
  }
  services::close_unit(unit);
  list.finish(direction);
  return DifferenceRead::ok;
}

}  // namespace levelslice
