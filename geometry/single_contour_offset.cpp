// offcont: the offset of one closed contour into loops.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "geometry/arc_points.h"
#include "geometry/contour_offset.h"
#include "geometry/contour_tests.h"
#include "geometry/marker.h"
#include "geometry/offset_failure.h"
#include "geometry/offset_support.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// Chord deviation of the arcs at the corners; also the margin by which a
// point may lie inside the offset distance and still count as on it.
constexpr float arc_tolerance = 0.01f;
// After a failed attempt the links are tested with a band this much
// narrower than the distance, which was raised.
constexpr float link_narrowing = 0.02f;
constexpr float link_band = 0.9999f;
constexpr float same_output = 0.01f;
constexpr int loop_window = 10;
// A point this far from its piece, on a segment this long, starts no
// small loop: the loop test is left out for it.
constexpr float loop_reach = 1.0f;
constexpr float long_segment = 0.5f;
constexpr float no_choice = 1.0e10f;
// Links on a reduced contour this short are taken even through the band.
constexpr float short_link = 3.0f;
// A closing link may stray this far beyond the offset distance.
constexpr float closing_slack = 0.2f;
constexpr float closing_gap = 1.0f;
constexpr float first_raise = 0.05f;
constexpr float later_raise = 0.2f;
constexpr float most_raise = 1.0f;

bool within(float x1, float y1, float x2, float y2, float gap) {
  return std::fabs(ext{x1} - x2) <= gap && std::fabs(ext{y1} - y2) <= gap;
}

// A point of the raw offset with the contour segment it lies on; 0 for
// the points of an arc and for the connections made after one.
struct RawPoint {
  float x, y;
  int segment;
};

enum class Outcome { done, not_closed, raw_full, pieces_full };

// One attempt at distance dd.
class Attempt {
 public:
  Attempt(int dir, float dd, bool retrying, bool reduced, const PlanePoints& contour)
      : dir_(dir),
        dd_(dd),
        dl_(retrying ? stored(ext{dd} - link_narrowing) : dd),
        retrying_(retrying),
        reduced_(reduced),
        contour_(contour),
        closed_(contour.count() >= 2 && contour.last_x() == contour.px(1) && contour.last_y() == contour.py(1)) {}

  Outcome run(PlanePoints& result) {
    if (!raw_offset()) return Outcome::raw_full;
    crossings();
    if (out_.empty()) return Outcome::done;
    if (closed_) out_.push(out_.px(1), out_.py(1));
    if (!split_pieces()) return Outcome::pieces_full;
    return join_loops(result) ? Outcome::done : Outcome::not_closed;
  }

 private:
  const PlanePoints& c() const { return contour_; }

  bool turns_clockwise(int a, int b, int d) const {
    float area = 0.0f;
    triarea(c().px(a), c().py(a), c().px(b), c().py(b), c().px(d), c().py(d), area);
    return area < 0.0f;
  }

  void add(float x, float y, int segment) {
    if (x > marker_limit) return;
    raw_.push_back({x, y, segment});
  }

  // The arc about contour point i from the last raw point to (x, y), without its ends.
  void add_arc(int i, float x, float y) {
    if (raw_.empty()) return;
    int k = 0;
    std::vector<float> ax, ay;
    arcpts(tol_, c().px(i), c().py(i), dd_, raw_.back().x, raw_.back().y, x, y, k, ax, ay);
    for (int j = 2; j < k; ++j) add(ax[static_cast<std::size_t>(j - 1)], ay[static_cast<std::size_t>(j - 1)], 0);
  }

  // Each segment moved to its left; where the contour turns clockwise the
  // two offsets separate and an arc about the corner joins them.
  bool raw_offset() {
    const int n = c().count();
    for (int i = 1; i < n; ++i) {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      offseg(1, c().px(i), c().py(i), c().px(i + 1), c().py(i + 1), dd_, x1, y1, x2, y2);
      const bool arc = i >= 2 && turns_clockwise(i - 1, i, i + 1);
      if (arc) add_arc(i, x1, y1);
      add(x1, y1, arc ? 0 : i);
      add(x2, y2, i);
      if (raw_.size() > static_cast<std::size_t>(offset_raw_points)) return false;
    }
    if (closed_ && !raw_.empty()) {
      const RawPoint first = raw_.front();
      const bool arc = n >= 3 && turns_clockwise(n - 1, 1, 2);
      if (arc) add_arc(1, first.x, first.y);
      add(first.x, first.y, arc ? 0 : first.segment);
      if (raw_.size() > static_cast<std::size_t>(offset_raw_points)) return false;
    }
    return true;
  }

  // A raw segment lies on one contour segment or an arc; the others are
  // the connections at the corners where the offsets cross.
  bool genuine(int i) const {
    const RawPoint& a = raw_[static_cast<std::size_t>(i - 1)];
    const RawPoint& b = raw_[static_cast<std::size_t>(i)];
    return a.segment == 0 || b.segment == 0 || a.segment == b.segment;
  }

  bool on_kept_side(float x, float y) const {
    if (dir_ != 1 && dir_ != -1) return true;
    int flag = 0;
    inpoly(dir_ == 1 ? 0 : 1, x, y, flag, c().count(), c().x, c().y);
    return flag == 1;
  }

  // The crossings of the genuine raw segments, in order along the offset,
  // that lie at the full distance from the contour on the kept side.
  // Adjacent segments meet at their shared point, so the points where the
  // offset runs on come out too.
  void crossings() {
    const int nr = static_cast<int>(raw_.size());
    const ext clear = ext{dd_} - tol_;
    // The contour point that refused the last candidate, while there is one.
    bool refusing = false;
    float rx = 0.0f, ry = 0.0f;
    for (int i = 1; i < nr; ++i) {
      if (!genuine(i)) continue;
      const RawPoint& a = raw_[static_cast<std::size_t>(i - 1)];
      const RawPoint& b = raw_[static_cast<std::size_t>(i)];
      for (int j = nr; j >= i + 2; --j) {
        if (!genuine(j - 1)) continue;
        const RawPoint& e = raw_[static_cast<std::size_t>(j - 1)];
        const RawPoint& f = raw_[static_cast<std::size_t>(j - 2)];
        int flag = 0;
        float qx = 0.0f, qy = 0.0f;
        interseg(flag, a.x, a.y, b.x, b.y, e.x, e.y, f.x, f.y, qx, qy);
        if (flag != 1) continue;
        if (refusing && std::fabs(ext{qx} - rx) < clear && std::fabs(ext{qy} - ry) < clear &&
            plane_distance(qx, qy, rx, ry) < clear)
          continue;
        if (!on_kept_side(qx, qy)) continue;
        int near = 0;
        float cx = 0.0f, cy = 0.0f;
        nearcont(tol_, c().count(), c().x, c().y, qx, qy, dd_, near, cx, cy);
        refusing = near == 1;
        if (refusing) {
          rx = cx;
          ry = cy;
          continue;
        }
        if (!out_.empty() && within(qx, qy, out_.last_x(), out_.last_y(), same_output)) continue;
        out_.push(qx, qy);
      }
    }
  }

  // Cuts the output where a segment enters the band of the contour, and
  // leaves out the points that come back onto the segments just before
  // them (small loops).
  bool split_pieces() {
    const int m = out_.count();
    const int window = std::min(m - 3, loop_window);
    int w = window;
    PlanePoints piece;
    for (int i = 1; i < m; ++i) {
      const float x1 = out_.px(i), y1 = out_.py(i), x2 = out_.px(i + 1), y2 = out_.py(i + 1);
      int hit = 0;
      float angle = 0.0f;
      bandhit(hit, dd_, c().count(), c().x, c().y, x1, y1, x2, y2, angle);
      const bool far_on =
          !piece.empty() && plane_distance(x1, y1, piece.last_x(), piece.last_y()) > loop_reach &&
          plane_distance(x1, y1, x2, y2) > long_segment;
      int loop = 0;
      if (!far_on) loopchk(m, w, out_.x, out_.y, i, loop);
      if (loop == 0 || i == 1) {
        piece.push(x1, y1);
        w = window;
      } else {
        ++w;
      }
      if (hit == 1 && !piece.empty()) {
        pieces_.push_back(std::move(piece));
        piece.clear();
        if (pieces_.size() >= static_cast<std::size_t>(offset_pieces)) return false;
      }
    }
    piece.push(out_.px(m), out_.py(m));
    pieces_.push_back(std::move(piece));
    return true;
  }

  static void append(PlanePoints& to, const PlanePoints& piece) {
    for (int i = 1; i <= piece.count(); ++i) to.push(piece.px(i), piece.py(i));
  }

  // The free piece to follow the end (ex, ey), if any: the nearest whose
  // link stays out of the band, a later one on a tie; after a failed
  // attempt the one whose link runs most nearly along the contour.
  std::optional<std::size_t> next_piece(float ex, float ey, const std::vector<bool>& used, std::size_t last) const {
    std::optional<std::size_t> choice;
    float best = no_choice;
    const float band = stored(ext{dl_} * link_band);
    for (std::size_t q = 0; q < pieces_.size(); ++q) {
      if (used[q] || q + 1 == last) continue;
      const float fx = pieces_[q].px(1), fy = pieces_[q].py(1);
      const float link = plane_distance(ex, ey, fx, fy);
      int hit = 0;
      float angle = 0.0f;
      bandhit(hit, band, c().count(), c().x, c().y, ex, ey, fx, fy, angle);
      if (hit == 1 && !(reduced_ && link < short_link)) continue;
      const float measure = retrying_ ? angle : link;
      if (retrying_ ? measure < best : measure <= best) {
        best = measure;
        choice = q;
      }
    }
    return choice;
  }

  // The link back to the loop's start must run along the offset: far
  // from the start, three points of it lie near the offset distance.
  bool close_loop(PlanePoints& result, int start) const {
    const float fx = result.px(start), fy = result.py(start);
    const float ex = result.last_x(), ey = result.last_y();
    if (plane_distance(ex, ey, fx, fy) >= std::min(dd_, closing_gap)) {
      const float reach = stored(ext{dd_} + closing_slack);
      for (const float share : {0.5f, 0.75f, 0.25f}) {
        const float px = stored(ex + share * (ext{fx} - ex));
        const float py = stored(ey + share * (ext{fy} - ey));
        int near = 0;
        float qx = 0.0f, qy = 0.0f;
        nearcont(tol_, c().count(), c().x, c().y, px, py, reach, near, qx, qy);
        if (near == 0) return false;
      }
    }
    int hit = 0;
    float angle = 0.0f;
    bandhit(hit, stored(ext{dl_} * link_band), c().count(), c().x, c().y, ex, ey, fx, fy, angle);
    if (hit == 1) return false;
    result.push(fx, fy);
    result.push(marker_value, marker_value);
    return true;
  }

  bool join_loops(PlanePoints& result) {
    std::vector<bool> used(pieces_.size(), false);
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
      if (used[p]) continue;
      const int start = result.count() + 1;
      append(result, pieces_[p]);
      used[p] = true;
      std::size_t last = p;
      while (const auto q = next_piece(result.last_x(), result.last_y(), used, last)) {
        append(result, pieces_[*q]);
        used[*q] = true;
        last = *q;
      }
      if (!close_loop(result, start)) return false;
    }
    return true;
  }

  int dir_;
  float dd_;
  float dl_;
  bool retrying_;
  bool reduced_;
  const PlanePoints& contour_;
  bool closed_;
  float tol_ = arc_tolerance;  // an arc of a smaller radius lowers it to the radius
  std::vector<RawPoint> raw_;
  PlanePoints out_;
  std::vector<PlanePoints> pieces_;
};

}  // namespace

void offcont(int dir, float d, int& n, std::vector<float>& x, std::vector<float>& y, int& m, std::vector<float>& xo,
             std::vector<float>& yo, int& ier) {
  if (d <= 0.0f) return;
  PlanePoints contour(PointsView(n, x, y));
  ier = offset_status::ok;
  float dd = d;
  bool retrying = false;
  bool reduced = false;
  auto fail = [&](OffsetFailure failure) {
    ier = offset_failure(failure);
    PlanePoints().give(m, xo, yo);
  };
  for (;;) {
    PlanePoints result;
    const Outcome outcome = Attempt(dir, dd, retrying, reduced, contour).run(result);
    if (outcome == Outcome::done) return std::move(result).give(m, xo, yo);
    if (outcome == Outcome::raw_full) return fail(OffsetFailure::raw_full);
    if (outcome == Outcome::pieces_full) return fail(OffsetFailure::pieces_full);
    if (!retrying) {
      dd = stored(ext{dd} + first_raise);
      retrying = true;
      continue;
    }
    if (offset_gives_up_early() || std::fabs(ext{dd} - d) > most_raise) return fail(OffsetFailure::not_closed);
    // Further attempts go on the contour reduced, so that its small
    // wiggles no longer cut the band of the links.
    dd = stored(ext{dd} + later_raise);
    int k = 0;
    std::vector<float> rx, ry;
    decimcont(contour.count(), contour.x, contour.y, k, rx, ry);
    copycont(k, rx, ry, n, x, y);
    contour = PlanePoints(PointsView(n, x, y));
    reduced = true;
  }
}

}  // namespace geometry
