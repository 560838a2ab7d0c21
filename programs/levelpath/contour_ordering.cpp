#include "programs/levelpath/contour_ordering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <unordered_map>

#include "facets/move_kind.h"
#include "programs/levelpath/point_tree.h"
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

// The contours not yet written, in table order, as one list and as a list
// for each level, so that a pick passes over no written contour.
class OpenContours {
 public:
  explicit OpenContours(const std::vector<chain_files::ContourEntry>& contours)
      : level_(contours.size()), next_(contours.size()), prev_(contours.size()), next_level_(contours.size()),
        prev_level_(contours.size()) {
    const int n = static_cast<int>(contours.size());
    std::unordered_map<std::int32_t, int> last_at;
    for (int i = 0; i < n; ++i) {
      const auto at = static_cast<std::size_t>(i);
      prev_[at] = i - 1;
      next_[at] = i + 1 < n ? i + 1 : -1;
      const std::int32_t level = contours[at].level;
      level_[at] = level;
      Level& l = levels_[level];
      ++l.left;
      const auto before = last_at.find(level);
      prev_level_[at] = before == last_at.end() ? -1 : before->second;
      next_level_[at] = -1;
      if (before == last_at.end())
        l.first = i;
      else
        next_level_[static_cast<std::size_t>(before->second)] = i;
      last_at[level] = i;
    }
    first_ = n > 0 ? 0 : -1;
  }

  int first() const { return first_; }
  int next(int i) const { return next_[static_cast<std::size_t>(i)]; }
  int first_at_level(std::int32_t level) const {
    const auto l = levels_.find(level);
    return l == levels_.end() ? -1 : l->second.first;
  }
  int next_at_level(int i) const { return next_level_[static_cast<std::size_t>(i)]; }
  int left_at_level(std::int32_t level) const {
    const auto l = levels_.find(level);
    return l == levels_.end() ? 0 : l->second.left;
  }

  void remove(int i) {
    const auto at = static_cast<std::size_t>(i);
    unlink(i, next_, prev_, first_);
    Level& l = levels_[level_[at]];
    unlink(i, next_level_, prev_level_, l.first);
    --l.left;
  }

 private:
  struct Level {
    int first = -1;
    int left = 0;
  };
  static void unlink(int i, std::vector<int>& next, std::vector<int>& prev, int& head) {
    const auto at = static_cast<std::size_t>(i);
    if (prev[at] >= 0)
      next[static_cast<std::size_t>(prev[at])] = next[at];
    else
      head = next[at];
    if (next[at] >= 0) prev[static_cast<std::size_t>(next[at])] = prev[at];
  }

  std::vector<std::int32_t> level_;
  std::vector<int> next_, prev_, next_level_, prev_level_;
  std::unordered_map<std::int32_t, Level> levels_;
  int first_ = -1;
};

// The end points of the contours, each read once, when a pick first
// measures it: a read that fails stops the run at the same pick as a
// reading at every pick would.
class EndCache {
 public:
  EndCache(const std::vector<chain_files::ContourEntry>& contours, const PointReader& read)
      : contours_(contours), read_(read), first_(contours.size()), last_(contours.size()) {}
  StoredPoint first(std::size_t i) { return get(first_[i], contours_[i].first); }
  StoredPoint last(std::size_t i) { return get(last_[i], contours_[i].last); }

 private:
  StoredPoint get(std::optional<StoredPoint>& slot, int record) {
    if (!slot) slot = read_(record);
    return *slot;
  }
  const std::vector<chain_files::ContourEntry>& contours_;
  const PointReader& read_;
  std::vector<std::optional<StoredPoint>> first_, last_;
};


// The ends of the contours left at one level, all at one height, in a
// tree: the pick of the scan of the level found without the scan. That
// pick is the later contour of those with an end at the smallest distance
// (from 1e10 down; a distance that is no number never counts), or, when
// none is that near, the first contour of the level left.
class LevelEnds {
 public:
  static std::optional<LevelEnds> of(const OpenContours& open, EndCache& ends, std::int32_t level, ext stop_drop) {
    std::vector<TreePoint> points;
    std::optional<std::uint32_t> height;
    int ids = 0;
    for (int i = open.first_at_level(level); i >= 0; i = open.next_at_level(i)) {
      const auto at = static_cast<std::size_t>(i);
      for (const StoredPoint& p : {ends.first(at), ends.last(at)}) {
        const auto bits = std::bit_cast<std::uint32_t>(p.z);
        if (height && *height != bits) return std::nullopt;
        height = bits;
        // A point with a coordinate that is no finite number is at no
        // distance up to 1e10.
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y, i});
      }
      ids = i + 1;
    }
    if (!height) return std::nullopt;
    const float z = std::bit_cast<float>(*height);
    // At one height a scan of the level stops only when that height lies
    // below itself less the drop.
    if (ext{z} < ext{z} - stop_drop) return std::nullopt;
    return LevelEnds(std::move(points), ids, z);
  }

  Pick pick(const StoredPoint& cur, int first_left) const {
    const ext dz = ext{cur.z} - z_;
    const ext height_term = ext{level_weight} * (dz * dz);
    // The distance of the box's nearest corner or side, rounded as every
    // distance is: no point of the box is nearer.
    const auto bound = [&](const TreeBox& box) {
      const ext dx = std::max({0.0, ext{box.xmin} - cur.x, ext{cur.x} - box.xmax});
      const ext dy = std::max({0.0, ext{box.ymin} - cur.y, ext{cur.y} - box.ymax});
      return stored(std::sqrt(height_term + dy * dy + dx * dx));
    };
    float best = initial_best;
    int chosen = -1;
    const auto visit = [&](const TreePoint& p) {
      const float d = zwdist(cur.x, cur.y, cur.z, p.x, p.y, z_, level_weight);
      if (!(d <= best)) return;
      if (d < best || chosen < 0 || p.id > chosen) chosen = p.id;
      best = d;
    };
    tree_.search(bound, [&] { return best; }, visit);
    return {static_cast<std::size_t>(chosen >= 0 ? chosen : first_left), true, chosen >= 0};
  }

  void remove(int contour) { tree_.remove(contour); }

 private:
  LevelEnds(std::vector<TreePoint> points, int ids, float z) : tree_(std::move(points), ids), z_(z) {}
  PointTree tree_;
  float z_;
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
  OpenContours open(contours);
  EndCache ends(contours, read);
  std::vector<PathRecord> out;
  StoredPoint cur{input.start_x, input.start_y, input.start_z, 0};
  std::int16_t last_attribute = 1;
  std::int32_t current_level = 0;
  bool same_level = false;
  bool written = false;
  const ext stop_drop = ext{stop_factor} * input.level_gap;
  std::optional<LevelEnds> level_ends;  // of current_level
  for (int k = 1;; ++k) {
    services::progress_bar(count, k);
    float best = initial_best;
    float best_height = initial_height;
    Pick pick;
    // While the level of the contour written last has contours left, only
    // those are candidates; then every contour left, in table order.
    const bool level_only = written && same_level;
    if (level_only && level_ends) {
      pick = level_ends->pick(cur, open.first_at_level(current_level));
    } else {
      bool stopped = false;
      for (int i = level_only ? open.first_at_level(current_level) : open.first(); i >= 0;
           i = level_only ? open.next_at_level(i) : open.next(i)) {
        const auto at = static_cast<std::size_t>(i);
        const StoredPoint p1 = ends.first(at);
        if (best_height != initial_height && ext{p1.z} < ext{best_height} - stop_drop) {
          stopped = true;
          break;
        }
        const float d1 = zwdist(cur.x, cur.y, cur.z, p1.x, p1.y, p1.z, level_weight);
        const StoredPoint p2 = ends.last(at);
        const float d2 = zwdist(cur.x, cur.y, cur.z, p2.x, p2.y, p2.z, level_weight);
        best = std::fmin(best, std::fmin(d1, d2));
        if (!pick.measured) pick.index = at;  // stands when every distance is out of reach
        pick.measured = true;
        if (d1 == best) {
          pick = {at, true, true};
          best_height = p1.z;
        }
        if (d2 == best) {
          pick = {at, true, true};
          best_height = p2.z;
        }
      }
      // Once a scan of the level's contours has read all their ends, the
      // later picks of the level search them in a tree when they are all
      // at one height at which no scan stops.
      if (level_only && !stopped) level_ends = LevelEnds::of(open, ends, current_level, stop_drop);
    }
    if (!pick.measured) break;
    const chain_files::ContourEntry& b = contours[pick.index];
    const bool forward = (b.direction == 1) == (input.direction_mode == 1);
    const int s = forward ? b.first : b.last;
    const int e = forward ? b.last : b.first;
    const StoredPoint start = read(s);
    const float dist = zwdist(cur.x, cur.y, cur.z, start.x, start.y, start.z, level_weight);
    same_level = open.left_at_level(b.level) > 1;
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
    open.remove(static_cast<int>(pick.index));
    if (level_ends) level_ends->remove(static_cast<int>(pick.index));
    if (b.level != current_level || !same_level) level_ends.reset();
    current_level = b.level;
    written = true;
  }
  out.push_back(separator(cur.x, cur.y, last_attribute));
  return out;
}

}  // namespace levelpath
