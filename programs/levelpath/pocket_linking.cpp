/*
 * Turns the scan groups of one pocket into a single path by a greedy walk. read_groups loads the
 * whole file into one flat point list with an index range for each group. optim0 then repeats one
 * cycle: link_of finds where the group's own segment begins, the points are written, the group is
 * marked done, and Ordering::next_after proposes a successor. A result of 0 sends optim0 back to
 * the first group not yet done. Both sides share the done flags, so a group must be marked before
 * the next one is chosen.
 */
#include "programs/levelpath/pocket_linking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/nearest_choice.h"
#include "programs/levelpath/pocket_files.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;

constexpr int most_groups_written = 100000;
constexpr float same_line = 0.001f;

struct Group {
  int first = 0, last = 0;  // point indices, from 1
  bool done = false;
};

struct Groups {
  std::vector<GroupRecord> points;
  std::vector<Group> groups;
  const GroupRecord& point(int i) const { return points[static_cast<std::size_t>(i - 1)]; }
};

Groups read_groups() {
  const int unit = open_pocket_input(scan_groups_name);
  Groups g;
  int first = 1;  // of the current group
  const auto close_group = [&] {
    const int last = static_cast<int>(g.points.size());
    // Two markers in a row, or one at the start, leave last below first and add no group.
    if (last >= first) g.groups.push_back({first, last});
    first = last + 1;
  };
  GroupRecord r;
  while (!input_ended(read_group_record(unit, r), scan_groups_name)) {
    if (geometry::is_marker(r.x)) {
      close_group();
      continue;
    }
    g.points.push_back(r);
    // The + 1 counts the group still being read, so the first point of group 5000 stops the run,
    // while surplus markers do not.
    if (static_cast<int>(g.points.size()) > group_point_capacity ||
        static_cast<int>(g.groups.size()) + 1 > group_capacity)
      pocket_stop("depassement optim0 !");
  }
  services::close_unit(unit, services::Keep::delete_file);
  // Takes in a last group that has no marker after it.
  close_group();
  return g;
}

class Ordering {
 public:
  Ordering(Groups& g, float step, int mode, int axis) : g_(g), step_(step), mode_(mode), axis_(axis) {}

  // The coordinate across the scan lines and the one along them.
  float across(const GroupRecord& p) const { return axis_ == 2 ? p.y : p.x; }
  float along(const GroupRecord& p) const { return axis_ == 2 ? p.x : p.y; }
  float line_of(const Group& group) const { return across(g_.point(group.last)); }

  // The group to cut after the one that ended at e, 0 for none.
  int next_after(const GroupRecord& e) const {
    if (mode_ >= 3) return 0;
    NearestChoice nearest(std::numeric_limits<float>::max(), 0.0f);
    for (std::size_t c = 0; c < g_.groups.size(); ++c) {
      const Group& candidate = g_.groups[c];
      if (candidate.done) continue;
      const ext gap = std::fabs(ext{line_of(candidate)} - across(e));
      // With step 2, a gap of 0 is the same line and 4 is too far; 2 passes, as does a smaller gap
      // to a line that was pulled back.
      if (gap < same_line || gap > ext{step_} + same_line) continue;
      const GroupRecord& start = g_.point(candidate.first);
      if (mode_ == 1 && along(start) > along(e)) continue;
      // The distance runs to the group's first point, link included: from (0,10) to (2,22) it is 2
      // + 12 = 14.
      nearest.offer(static_cast<int>(c) + 1, stored(std::fabs(ext{start.x} - e.x) + std::fabs(ext{start.y} - e.y)));
    }
    // Only the nearest group is tested; when it is blocked, no second nearest is tried.
    if (!nearest.chosen() || blocked(nearest.index())) return 0;
    return nearest.index();
  }

 private:
  // A group not yet cut on the line before the candidate's that overlaps
  // it along the line keeps the candidate waiting: that one is cut first.
  bool blocked(int chosen) const {
    const Group& candidate = g_.groups[static_cast<std::size_t>(chosen - 1)];
    // Lines of constant y advance downwards, so the line before y = 8 with step 2 is y = 10;
    // before x = 2 it is x = 0.
    const ext before = axis_ == 2 ? ext{line_of(candidate)} + step_ : ext{line_of(candidate)} - step_;
    for (std::size_t h = 0; h < g_.groups.size(); ++h) {
      const Group& other = g_.groups[h];
      if (other.done || static_cast<int>(h) + 1 == chosen) continue;
      if (std::fabs(ext{line_of(other)} - before) > same_line) continue;
      if (overlap(other, candidate)) return true;
    }
    return false;
  }
  bool overlap(const Group& a, const Group& b) const {
    const auto within = [this](float v, const Group& span) {
      const float s1 = along(g_.point(span.first)), s2 = along(g_.point(span.last));
      return std::min(s1, s2) <= v && v <= std::max(s1, s2);
    };
    // Both directions are needed: when a encloses b, neither end of a lies within b. Spans that
    // merely touch count as overlapping.
    return within(along(g_.point(a.first)), b) || within(along(g_.point(a.last)), b) ||
           within(along(g_.point(b.first)), a) || within(along(g_.point(b.last)), a);
  }

  Groups& g_;
  float step_;
  int mode_;
  int axis_;
};

// The first point of the group's own scan line (0 when there is none
// beyond its first point) and the length of the link before it.
struct Link {
  int k = 0;
  float length = 0.0f;
};

Link link_of(const Groups& g, const Group& group, const Ordering& order) {
  Link link;
  const float line = order.across(g.point(group.last));
  // A group of two points never enters the loop and keeps k = 0. For the points (0,10) (0,13)
  // (2,13) (2,20) the length grows to 3, then 5, where x = 2 matches and k is the third point.
  for (int j = group.first + 1; j <= group.last - 1; ++j) {
    const GroupRecord &p = g.point(j - 1), &q = g.point(j);
    float d = 0.0f;
    geometry::dist3d(p.x, p.y, 0.0f, q.x, q.y, 0.0f, d);
    link.length = stored(ext{link.length} + d);
    // Exact comparison works because pkscan writes both ends of a segment with the same line
    // position.
    if (order.across(q) == line) {
      link.k = j;
      break;
    }
  }
  return link;
}

}  // namespace

void optim0(float step, float z, int mode, int axis, float lmax) {
  Groups g = read_groups();
  if (g.groups.empty()) {
    // No path: a path of an earlier run must not pass for this one's.
    services::delete_old_file(pocket_path_name);
    return;
  }
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, pocket_path_name, 2, err);

  const Ordering order(g, step, mode, axis);
  int current = 1;
  // Each pass finishes one open group and there are at most 4999, so the loop ends through the
  // break.
  for (int written = 0; written < most_groups_written; ++written) {
    if (current == 0) {
      const auto open = std::find_if(g.groups.begin(), g.groups.end(), [](const Group& group) { return !group.done; });
      if (open == g.groups.end()) break;
      current = static_cast<int>(open - g.groups.begin()) + 1;
    }
    Group& group = g.groups[static_cast<std::size_t>(current - 1)];
    const Link link = link_of(g, group, order);
    // A link exactly as long as lmax is kept.
    const int from = link.length > lmax && link.k > 0 ? link.k : group.first;
    for (int j = from; j <= group.last; ++j) {
      const GroupRecord& p = g.point(j);
      write_pocket_path_record(unit, {p.x, p.y, z, p.contour});
    }
    write_pocket_path_record(unit, pocket_path_separator);
    // Left unmarked, this group could block its own successor, whose link starts beside it on the
    // line before.
    group.done = true;
    current = order.next_after(g.point(group.last));
  }
  services::close_unit(unit);
}

}  // namespace levelpath
