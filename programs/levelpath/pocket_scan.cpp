#include "programs/levelpath/pocket_scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/marker.h"
#include "programs/levelpath/pocket_files.h"
#include "programs/levelpath/pocket_linking.h"
#include "services/file_search.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/real_loop.h"
#include "services/sequential_open.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;

constexpr float box_start = 99999.0f;
constexpr float flat_segment = 1e-6f;
constexpr float vertex_shift = 0.01f;
constexpr float pull_back_margin = 0.2f;
constexpr int fewest_points_before_split = 2;

struct Box {
  float xmin = box_start, ymin = box_start, xmax = -box_start, ymax = -box_start;
  void add(float x, float y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
};

struct Contour {
  int first = 1, last = 0;  // point indices, from 1; empty while last < first
  Box box;
  bool empty() const { return last < first; }
};

struct Pocket {
  std::vector<float> x, y;
  std::vector<Contour> contours;
  Box box;
  float z = 0.0f;  // of the last point read
};

// A separator starts a new contour only once more than two points have
// been read, so that a contour of one or two points at the start joins the
// next one.
Pocket read_pocket() {
  const int unit = open_pocket_input(pocket_contours_name);
  Pocket p;
  p.contours.emplace_back();
  float x = 0.0f, y = 0.0f, z = 0.0f;
  while (!input_ended(services::try_read_unformatted(unit, {x, y, z}), pocket_contours_name)) {
    const int total = static_cast<int>(p.x.size());
    if (geometry::is_marker(x)) {
      if (total > fewest_points_before_split && !p.contours.back().empty())
        p.contours.push_back({total + 1, total, {}});
      continue;
    }
    if (total >= pocket_point_capacity) pocket_stop("depassement !");
    p.x.push_back(x);
    p.y.push_back(y);
    Contour& c = p.contours.back();
    c.last = total + 1;
    c.box.add(x, y);
    p.box.add(x, y);
    p.z = z;
  }
  services::close_unit(unit, services::Keep::delete_file);
  if (p.contours.back().empty()) p.contours.pop_back();
  return p;
}

// A crossing of a scan line: its coordinate along the line, its contour
// (from 1) and the second point of the segment it lies on.
struct Crossing {
  float along;
  int contour;
  int second;
};

class Scan {
 public:
  Scan(const Pocket& p, int axis, int mode, float step, int dir, int unit)
      : p_(p), y_lines_(axis == 2), mode_(mode), step_(step), dir_(dir == -1 ? -1 : 1), unit_(unit) {}

  int dir() const { return dir_; }
  float gmax() const { return gmax_; }

  // The scan line at position, width the part of the spacing that it
  // lies beyond the line before (less than the spacing where the line was
  // pulled back from the far side).
  void cut_line(float position, float width, bool pulled_back) {
    std::vector<Crossing> found = even_crossings(position);
    if (found.empty()) {
      previous_is_last_ = false;
      return;
    }
    // A link starts one width back from the line; where that is not the
    // line whose crossings it starts from (lines without crossings came
    // between, or that line was pulled back), it starts on that line, not
    // outside the pocket.
    link_line_ = previous_is_last_ && !previous_pulled_back_
                     ? stored(y_lines_ ? ext{position} + width : ext{position} - width)
                     : previous_line_;
    found = by_along(std::move(found));
    const int n = static_cast<int>(found.size());
    for (int a = dir_ == 1 ? 1 : n; dir_ == 1 ? a + 1 <= n : a - 1 >= 1; a += 2 * dir_) {
      const Crossing &ca = at(found, a), &cb = at(found, a + dir_);
      if (has_previous_) link(found, a);
      write_group_record(unit_, on_line(position, ca.along, ca.contour));
      write_group_record(unit_, on_line(position, cb.along, cb.contour));
      write_group_record(unit_, {geometry::marker_value, geometry::marker_value, ca.contour});
      gmax_ = std::max(gmax_, stored(std::fabs(ext{cb.along} - ca.along)));
    }
    if (mode_ == 2 || mode_ == 4) dir_ = -dir_;
    if (dir_ == -1) std::reverse(found.begin(), found.end());
    previous_ = std::move(found);
    used_.assign(previous_.size(), false);
    previous_line_ = position;
    has_previous_ = true;
    previous_is_last_ = true;
    previous_pulled_back_ = pulled_back;
  }

 private:
  float across(int i) const {
    return y_lines_ ? p_.y[static_cast<std::size_t>(i - 1)] : p_.x[static_cast<std::size_t>(i - 1)];
  }
  float along(int i) const {
    return y_lines_ ? p_.x[static_cast<std::size_t>(i - 1)] : p_.y[static_cast<std::size_t>(i - 1)];
  }
  static const Crossing& at(const std::vector<Crossing>& c, int position) {
    return c[static_cast<std::size_t>(position - 1)];
  }
  GroupRecord on_line(float position, float at, int contour) const {
    return y_lines_ ? GroupRecord{at, position, contour} : GroupRecord{position, at, contour};
  }
  GroupRecord point(int i, int contour) const {
    return {p_.x[static_cast<std::size_t>(i - 1)], p_.y[static_cast<std::size_t>(i - 1)], contour};
  }

  // Every segment of a contour whose box spans the line, taken from its
  // lower end up to just below its upper end, so that a line through a
  // vertex meets exactly one of the segments that pass through it.
  std::vector<Crossing> crossings(float line) const {
    std::vector<Crossing> found;
    for (std::size_t c = 0; c < p_.contours.size(); ++c) {
      const Contour& contour = p_.contours[c];
      const float lo = y_lines_ ? contour.box.ymin : contour.box.xmin;
      const float hi = y_lines_ ? contour.box.ymax : contour.box.xmax;
      if (!(lo < line && line < hi)) continue;
      for (int j = contour.first + 1; j <= contour.last; ++j) {
        const float a1 = across(j - 1), a2 = across(j);
        if (std::fabs(ext{a2} - a1) < flat_segment) continue;
        if (!(std::min(a1, a2) <= line && line < std::max(a1, a2))) continue;
        const float b1 = along(j - 1), b2 = along(j);
        found.push_back(
            {stored(ext{b1} + (ext{b2} - b1) * (ext{line} - a1) / (ext{a2} - a1)), static_cast<int>(c) + 1, j});
      }
    }
    return found;
  }

  // An odd count (an open contour) moves the line by 0.01 until the
  // count is even, but never as far as the next line: crossings measured
  // there would be written on this one. No even count: no crossing.
  std::vector<Crossing> even_crossings(float line) const {
    float shifted = line;
    std::vector<Crossing> found = crossings(shifted);
    while (found.size() % 2 == 1) {
      const float next = stored(ext{shifted} + vertex_shift);
      if (next == shifted || std::fabs(ext{next} - line) >= std::fabs(ext{step_})) return {};
      shifted = next;
      found = crossings(shifted);
    }
    return found;
  }

  // Ascending along the line; of equal ones the later found comes first.
  static std::vector<Crossing> by_along(std::vector<Crossing> found) {
    std::vector<Crossing> out;
    std::vector<bool> taken(found.size(), false);
    for (std::size_t k = 0; k < found.size(); ++k) {
      std::size_t best = found.size();
      for (std::size_t i = 0; i < found.size(); ++i)
        if (!taken[i] && (best == found.size() || found[i].along <= found[best].along)) best = i;
      taken[best] = true;
      out.push_back(found[best]);
    }
    return out;
  }

  // The link of the pair starting at position a back to the previous
  // line: from a crossing F of the same contour there, along the contour,
  // to a. F is a pair start of the previous line in this line's order;
  // the nearer of two on the contour is preferred, and F is left to a
  // later pair of this line that lies nearer to it.
  void link(const std::vector<Crossing>& found, int a) {
    const Crossing& ca = at(found, a);
    const int np = static_cast<int>(previous_.size());
    const int n = static_cast<int>(found.size());
    for (int f = 1; f + 1 <= np; f += 2) {
      const Crossing& cf = at(previous_, f);
      if (used_[static_cast<std::size_t>(f - 1)] || cf.contour != ca.contour) continue;
      const bool qualifies =
          f == np - 1 || at(previous_, f + 2).contour != cf.contour ||
          std::fabs(ext{cf.along} - ca.along) <= std::fabs(ext{at(previous_, f + 2).along} - ca.along);
      if (!qualifies) continue;
      const ext own = std::fabs(ext{ca.along} - cf.along);
      bool nearer_later = false;
      for (int later = a + 2 * dir_; dir_ == 1 ? later + 1 <= n : later - 1 >= 1; later += 2 * dir_)
        if (std::fabs(ext{at(found, later).along} - cf.along) < own) nearer_later = true;
      if (nearer_later) continue;
      used_[static_cast<std::size_t>(f - 1)] = true;
      write_group_record(unit_, on_line(link_line_, cf.along, ca.contour));
      write_contour_run(p_.contours[static_cast<std::size_t>(ca.contour - 1)], cf.second, ca.second, ca.contour);
      return;
    }
  }

  // The contour points between the segment of F (second point from) and
  // that of a (second point to), forward for dir +1 and backward for -1,
  // over the contour's end where the run needs it.
  void write_contour_run(const Contour& c, int from, int to, int contour) const {
    if (dir_ == 1) {
      if (from <= to) {
        for (int j = from; j <= to - 1; ++j) write_group_record(unit_, point(j, contour));
      } else {
        for (int j = from; j <= c.last; ++j) write_group_record(unit_, point(j, contour));
        for (int j = c.first; j <= to - 1; ++j) write_group_record(unit_, point(j, contour));
      }
    } else {
      if (from >= to) {
        for (int j = from - 1; j >= to; --j) write_group_record(unit_, point(j, contour));
      } else {
        for (int j = from - 1; j >= c.first; --j) write_group_record(unit_, point(j, contour));
        for (int j = c.last; j >= to; --j) write_group_record(unit_, point(j, contour));
      }
    }
  }

  const Pocket& p_;
  bool y_lines_;
  int mode_;
  float step_;
  int dir_;
  int unit_;
  float gmax_ = 0.0f;
  // The crossings of the last line that had any, in the order of the next
  // line's traversal, where that line was, whether it was the line just
  // before and whether it was pulled back; where the current line's links
  // start.
  std::vector<Crossing> previous_;
  std::vector<bool> used_;
  float previous_line_ = 0.0f;
  bool has_previous_ = false;
  bool previous_is_last_ = false;
  bool previous_pulled_back_ = false;
  float link_line_ = 0.0f;
};

}  // namespace

void pkscan(int& widen, float r, int axis, int mode, float step, float lmax, int& dir, float offset) {
  Pocket p = read_pocket();
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, scan_groups_name, 2, err);
  Box& box = p.box;
  if (widen != 0) {
    box.xmin = stored(ext{box.xmin} - r);
    box.ymin = stored(ext{box.ymin} - r);
    box.xmax = stored(ext{box.xmax} + r);
    box.ymax = stored(ext{box.ymax} + r);
  }

  // Lines x = constant advance in +x and are pulled back from xmax; lines
  // y = constant advance in -y and are pulled back from ymin.
  const bool y_lines = axis == 2;
  const float first = y_lines ? stored(ext{box.ymax} - offset) : stored(ext{box.xmin} + offset);
  const float end = y_lines ? box.ymin : box.xmax;
  const float advance = y_lines ? -step : step;
  Scan scan(p, axis, mode, step, dir, unit);
  services::for_real_range(first, end, advance, [&](float position) {
    float line = position;
    float w = step;
    bool pulled_back = false;
    const bool near_far_side =
        y_lines ? ext{position} < ext{box.ymin} + ext{r} / 2 - 1 : ext{position} > ext{box.xmax} - ext{r} / 2 + 1;
    if (widen != 0 && near_far_side) {
      // The line goes back to 0.2 inside the far side, unless that moves
      // it by more than the larger of r and half the spacing (the rest w
      // of the spacing is then too small).
      line = y_lines ? stored(ext{box.ymin} + r + pull_back_margin) : stored(ext{box.xmax} - r - pull_back_margin);
      w = stored(ext{step} - std::fabs(ext{position} - line));
      pulled_back = true;
      if (ext{step} > ext{w} + std::max(ext{r}, ext{step} / 2)) {
        line = position;
        w = step;
        pulled_back = false;
      }
    }
    scan.cut_line(line, w, pulled_back);
  });
  dir = scan.dir();

  if (std::fabs(offset) > scan.gmax() && mode != 2) {
    services::close_unit(unit, services::Keep::delete_file);
    // No path: a path of an earlier run must not pass for this one's.
    services::file_delete_f(pocket_path_name);
    widen = 0;
    return;
  }
  services::close_unit(unit);
  optim0(step, p.z, mode, axis, lmax);
  widen = 1;
}

}  // namespace levelpath
