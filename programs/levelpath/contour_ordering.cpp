/*
 * Builds one path by greedy choice. Each round of order_contours measures both ends of the
 * contours still open against the current point, takes the closest contour, copies its records
 * through the reader and makes the end of that run the new current point. The current level and
 * the flag for leftovers on it carry over to the next round and narrow its candidates. zwdist
 * serves both the choice and the decision to join.
 */
#include "programs/levelpath/contour_ordering.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "facets/move_kind.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using chain_files::PathRecord;
using chain_files::StoredPoint;
using services::ext;
using services::stored;

constexpr float initial_best = 1e10f;
constexpr float initial_height = 1e7f;
constexpr float stop_factor = 1.5f;
constexpr float no_point_x = -90000.0f;

PathRecord separator(float x, float y, std::int16_t attribute) {
  return {x, y, 0.0f, facets::move_kind::clearance, attribute};
}

struct Pick {
  std::size_t index = 0;
  bool measured = false;  // a candidate was measured in the scan
  bool chosen = false;
};

}  // namespace

float zwdist(float x1, float y1, float z1, float x2, float y2, float z2, float w) {
  const ext dz = ext{z1} - z2;
  const ext dy = ext{y1} - y2;
  const ext dx = ext{x1} - x2;
  return stored(std::sqrt(ext{w} * (dz * dz) + dy * dy + dx * dx));
}

std::vector<PathRecord> order_contours(const OrderingInput& input, const PointReader& read) {
  const std::vector<chain_files::ContourEntry>& contours = input.contours;
  const int count = static_cast<int>(contours.size());
  std::vector<bool> done(contours.size(), false);
  std::vector<PathRecord> out;
  StoredPoint cur{input.start_x, input.start_y, input.start_z, 0};
  std::int16_t last_attribute = 1;
  std::int32_t current_level = 0;
  bool same_level = false;
  bool written = false;
  const ext stop_drop = ext{stop_factor} * input.level_gap;
  for (int k = 1;; ++k) {
    services::progress_bar(count, k);
    float best = initial_best;
    float best_height = initial_height;
    Pick pick;
    for (std::size_t i = 0; i < contours.size(); ++i) {
      const chain_files::ContourEntry& c = contours[i];
      // Other levels stay shut out while the current one has contours left; before the first
      // contour is written every level is open.
      if (done[i] || !(!written || c.level == current_level || !same_level)) continue;
      const StoredPoint p1 = read(c.first);
      // The scan relies on a table listed from the top down: with a gap of 10 it ends at the first
      // contour starting more than 15 below the best one, and a higher contour listed after that
      // would not be seen in this round.
      if (best_height != initial_height && ext{p1.z} < ext{best_height} - stop_drop) break;
      const float d1 = zwdist(cur.x, cur.y, cur.z, p1.x, p1.y, p1.z, level_weight);
      const StoredPoint p2 = read(c.last);
      const float d2 = zwdist(cur.x, cur.y, cur.z, p2.x, p2.y, p2.z, level_weight);
      best = std::fmin(best, std::fmin(d1, d2));
      if (!pick.measured) pick.index = i;  // stands when every distance is out of reach
      pick.measured = true;
      // On equal distances the later entry wins, because best already equals its distance.
      if (d1 == best) {
        pick = {i, true, true};
        best_height = p1.z;
      }
      if (d2 == best) {
        pick = {i, true, true};
        best_height = p2.z;
      }
    }
    if (!pick.measured) break;
    const chain_files::ContourEntry& b = contours[pick.index];
    // The distances choose the contour, not its sense: code 1 with mode 1 runs forward, and so
    // does code -1 with mode 0.
    const bool forward = (b.direction == 1) == (input.direction_mode == 1);
    const int s = forward ? b.first : b.last;
    const int e = forward ? b.last : b.first;
    const StoredPoint start = read(s);
    const float dist = zwdist(cur.x, cur.y, cur.z, start.x, start.y, start.z, level_weight);
    same_level = false;
    for (std::size_t j = 0; j < contours.size(); ++j)
      if (j != pick.index && !done[j] && contours[j].level == b.level) same_level = true;
    // dist includes the height weight, so a step of 0.001 in height alone counts as about 3.16 and
    // breaks a link of 1.2.
    if (!written || (dist > input.link && cur.x > no_point_x)) {
      if (written) out.push_back(separator(cur.x, cur.y, 1));
      out.push_back(separator(start.x, start.y, 1));
    }
    const int step = e >= s ? 1 : -1;
    for (int r = s;; r += step) {
      const StoredPoint p = read(r);
      out.push_back({p.x, p.y, p.z, facets::move_kind::cut, p.attribute});
      if (r == e) break;
    }
    cur = read(e);
    last_attribute = cur.attribute;
    done[pick.index] = true;
    current_level = b.level;
    written = true;
  }
  out.push_back(separator(cur.x, cur.y, last_attribute));
  return out;
}

}  // namespace levelpath
