/*
 * Replaces the short segments with which a contour cuts across corners by loops along the model
 * section. A segment P1P2 is judged together with its neighbouring sides P0P1 and P2P3; if it is a
 * corner, its ends are evened out and cornloop supplies the path between them. The end of a loop
 * overwrites the vertex it reaches, so segments have to be treated in order, and the caller's
 * coordinates change. The collected points are thinned and written as path records, while 3-D
 * contour mode writes the loops and the remaining sharp vertices to units of their own instead.
 */
#include "programs/levelcorners/corner_treatment.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "programs/chain_files/path_record.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelcorners/corner_loop.h"
#include "programs/levelcorners/point_geometry.h"
#include "programs/levelcorners/rediscretisation.h"
#include "programs/levelcorners/small_contour.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

// A tolerance above this leaves the corners alone.
constexpr float level_tolerance = 0.05f;
// Takes the place of the segment length when the tolerance is too coarse, so that the test against
// 1.9 d fails at ordinary spacings.
constexpr float no_corner_length = 100000.0f;
constexpr float least_corner = 0.001f;
constexpr float corner_turn = 0.25f;
constexpr float least_corner_turn = 0.035f;
// Bounds the cross product of the two sides, which depends on their lengths too: two sides of
// 0.003 give at most 0.000009 and count as parallel at any angle.
constexpr float parallel = 1.0e-5f;
constexpr float same_end = 0.0001f;
constexpr float least_move_margin = 1.0e-5f;
constexpr float no_corner_thinning = 0.01f;
constexpr float least_thinning = 0.001f;

// The side lines P0P1 and P2P3 meet at P0 + t (P1 - P0); nothing when they
// are parallel.
std::optional<float> side_meeting(PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3) {
  const ext ux = ext{p1.x} - p0.x, uy = ext{p1.y} - p0.y;
  const float d = stored(ux * (ext{p3.y} - p2.y) - uy * (ext{p3.x} - p2.x));
  if (std::fabs(d) <= parallel) return std::nullopt;
  const ext vx = ext{p2.x} - p3.x, vy = ext{p2.y} - p3.y;
  // For P0 (0, 2), P1 (0, 1), P2 (1, 0) and P3 (2, 0) this is -2 / -1 = 2: the lines meet at (0,
  // 0), one side length beyond P1.
  return stored(((ext{p3.x} - p0.x) * vy - (ext{p3.y} - p0.y) * vx) / (ux * vy - uy * vx));
}

PlanePoint along(PlanePoint p0, PlanePoint p1, float t) {
  return {stored(p0.x + t * (ext{p1.x} - p0.x)), stored(p0.y + t * (ext{p1.y} - p0.y))};
}

// The end `from` moved k back along its side towards `to`, k limited to
// 0.8 of the side.
PlanePoint moved_back(PlanePoint from, PlanePoint to, float k) {
  float l = distance(to, from);
  if (l < k) k = stored(0.8f * ext{l});
  // Keeps the divisor below away from zero when k equals the side or nearly so.
  if (std::fabs(ext{l} - k) < least_move_margin) l = stored(ext{k} + least_move_margin);
  // The ratio is the part moved over the part left: a side of 2 with k 0.5 gives 0.5 / 1.5. A k of
  // 3 has been cut to 1.6 and gives 1.6 / 0.4 = 4.
  return divide(from, to, stored(ext{k} / (ext{l} - k)));
}

// The points of the treated contour with their flags.
struct Output {
  std::vector<float> x, y, f;
  int count() const { return static_cast<int>(x.size()); }
  void push(PlanePoint p, float flag) {
    x.push_back(p.x);
    y.push_back(p.y);
    f.push_back(flag);
  }
};

// A view of the caller's arrays with points numbered from 1, so set changes the caller's contour.
class Contour {
 public:
  Contour(int n, std::span<float> x, std::span<float> y) : n_(n), x_(x), y_(y) {
    const PlanePoints check(n, x, y);
    n_ = check.count();
  }
  int count() const { return n_; }
  PlanePoint at(int i) const { return {x_[index(i)], y_[index(i)]}; }
  void set(int i, PlanePoint p) {
    x_[index(i)] = p.x;
    y_[index(i)] = p.y;
  }
  // The comparison has no tolerance: ends that differ by a single rounding step make the contour
  // open.
  bool closed() const { return n_ > 0 && at(n_) == at(1); }

 private:
  static std::size_t index(int i) { return static_cast<std::size_t>(i - 1); }
  int n_;
  std::span<float> x_, y_;
};

void write_sharp_vertices(const Contour& c, const std::vector<char>& near_corner, float a, float zc, int unit) {
  const int n = c.count();
  for (int u = 1; u <= n - 1; ++u) {
    if (near_corner[static_cast<std::size_t>(u)] != 0) continue;
    // Point n repeats point 1 in a closed contour, so the neighbour before point 1 is n - 1. An
    // open contour never gets here with u = 1, because that vertex is marked.
    const PlanePoint p0 = c.at(u == 1 ? n - 1 : u - 1), p = c.at(u), q = c.at(u + 1);
    if (area(p0, p, q) > 0.0f && turn(p0, p, q) > a) chain_files::write_xyz(unit, {p.x, p.y, zc});
  }
}

void write_contour(const CornerSettings& st, int unit, int m, const std::vector<float>& x,
                   const std::vector<float>& y, float zc) {
  chain_files::write_piece_header(unit);
  for (int k = 0; k < m; ++k) {
    const auto i = static_cast<std::size_t>(st.dircode == 2 ? m - 1 - k : k);
    chain_files::write_path_record(unit, {x[i], y[i], zc, st.kind, 1});
  }
  chain_files::write_piece_header(unit);
}

}  // namespace

int corncont(const CornerSettings& st, const CornerUnits& units, int n, std::span<float> x, std::span<float> y,
             float zc) {
  Contour c(n, x, y);
  n = c.count();
  if (n == 0) return 0;
  const bool closed = c.closed();
  const bool mode3d = st.mode3d != 0;
  int count = 0;
  bool prev = false;
  bool abandoned = false;
  Output out;
  // The vertices next to a corner, and the first of an open contour, are
  // no sharp vertices of their own.
  std::vector<char> near_corner(static_cast<std::size_t>(n) + 1, 0);
  if (!closed) near_corner[1] = 1;
  std::vector<float> lx, ly;

  for (int u = 1; u <= n - 1; ++u) {
    // An overfull output is given up for the contour as it now stands in c, including vertices
    // that earlier loops have moved, and its corners no longer count.
    if (out.count() > corner_output_limit) {
      out = Output{};
      for (int i = 1; i <= n; ++i) out.push(c.at(i), plain_point_flag);
      count = 0;
      abandoned = true;
      break;
    }
    // The first and last segments of an open contour lack a neighbouring side and cannot be judged
    // as corners.
    if (!closed && (u == 1 || u == n - 1)) {
      out.push(c.at(u), plain_point_flag);
      continue;
    }
    const PlanePoint p1 = c.at(u), p2 = c.at(u + 1);
    const float length = st.s > level_tolerance ? no_corner_length : distance(p1, p2);
    PlanePoint p0, p3;
    bool corner = false;
    if (ext{1.9f} * st.d > length && length > least_corner) {
      p0 = c.at(u == 1 ? n - 1 : u - 1);
      p3 = c.at(u == n - 1 ? 2 : u + 2);
      // The smaller turn must reach 0.035, or 0.02 of the length once that exceeds 1.75: a segment
      // of 2.5 needs 0.05.
      corner = iscorner(p0, p1, p2, p3, corner_turn, std::max(stored(0.02f * ext{length}), least_corner_turn));
    }
    if (!corner) {
      prev = false;
      out.push(p1, plain_point_flag);
      continue;
    }

    // All four points P0 to P3 are marked. In a closed contour the corner at n - 1 has point 2 as
    // its P3, hence the wrap to points 1 and 2.
    for (const int v : {u == 1 ? n - 1 : u - 1, u, u + 1}) near_corner[static_cast<std::size_t>(v)] = 1;
    if (u == n - 1) {
      near_corner[1] = near_corner[2] = 1;
    } else {
      near_corner[static_cast<std::size_t>(u + 2)] = 1;
    }
    ++count;
    PlanePoint q1, q2;
    cornadj(st.d, p0, p1, p2, p3, q1, q2);
    // The previous corner's loop ended at P1: this one starts there.
    if (prev && (std::fabs(ext{q1.x} - p1.x) > same_end || std::fabs(ext{q1.y} - p1.y) > same_end)) q1 = p1;
    int loop_n = 0;
    cornloop(st.mode3d, st.s, st.d, q1, q2, zc, loop_n, lx, ly);
    // Without a loop cornloop returns a single point. It is still pushed, but vertex u + 1 stays
    // and the zone unit gets nothing.
    const bool loop = loop_n > 1;
    if (mode3d && loop) chain_files::write_xyz(units.zone, chain_files::xyz_separator);
    const auto last = static_cast<std::size_t>(loop_n - 1);
    // A closed contour keeps its closing point where a loop meets it.
    if (closed && u == 1) lx[0] = p1.x, ly[0] = p1.y;
    if (closed && u == n - 1) lx[last] = p2.x, ly[last] = p2.y;
    for (std::size_t v = 0; v <= last; ++v) {
      const PlanePoint l{lx[v], ly[v]};
      // Putting an end on the closing point changes the chord under the loop, so inner points now
      // on its negative side are left out.
      if (closed && v > 0 && v < last &&
          ((u == 1 && area(p1, l, q2) < 0.0f) || (u == n - 1 && area(q1, l, p2) < 0.0f)))
        continue;
      out.push(l, loop_point_flag);
      if (mode3d && loop) chain_files::write_xyz(units.zone, {l.x, l.y, zc});
    }
    // The next segment then starts where this loop ended.
    if (loop) c.set(u + 1, {lx[last], ly[last]});
    prev = true;
  }
  if (!abandoned) {
    out.push(c.at(n), plain_point_flag);
    // The first point takes over the last one and its flag, so the output is closed exactly even
    // after the vertices have moved.
    if (closed) {
      out.x.front() = out.x.back();
      out.y.front() = out.y.back();
      out.f.front() = out.f.back();
    }
  }

  if (mode3d) {
    write_sharp_vertices(c, near_corner, st.a, zc, units.t4);
    return count;
  }
  // A tolerance s of 0.1 thins with 0.02 and one of 0.05 with 0.045; s 0.001 would give 0.0009 and
  // is raised to 0.001.
  float tol = st.s > level_tolerance ? stored(0.2f * ext{st.s}) : stored(0.9f * ext{st.s});
  if (st.nocorner != 0) tol = no_corner_thinning;
  tol = std::max(tol, least_thinning);
  int m = 0;
  rediscr(tol, out.count(), out.x, out.y, out.f, m, lx, ly);
  int big = 0;
  smallcnt(st.d, m, lx, ly, big);
  // A contour that smallcnt does not find big is not written, though its corners still count.
  if (big != 0) write_contour(st, units.inf, m, lx, ly, zc);
  return count;
}

bool iscorner(PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3, float amin, float tol) {
  if (area(p0, p1, p2) < 0.0f || area(p1, p2, p3) < 0.0f) return false;
  const float a1 = turn(p0, p1, p2), a2 = turn(p1, p2, p3);
  // With amin 0.25, turns of 0.2 and 0.12 pass: neither reaches 0.25, but their sum 0.32 reaches
  // 0.30.
  if (!(std::max(a1, a2) >= amin || ext{a1} + a2 >= 1.2f * ext{amin})) return false;
  if (std::min(a1, a2) < tol) return false;
  const auto t = side_meeting(p0, p1, p2, p3);
  // A t from 0 to 1 puts the meeting point on side P0P1 itself, so the segment cuts nothing off.
  if (!t || (*t >= 0.0f && *t <= 1.0f)) return false;
  const PlanePoint i = along(p0, p1, *t);
  return !foot(i, p0, p1) && !foot(i, p2, p3);
}

void cornadj(float, PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3, PlanePoint& q1, PlanePoint& q2) {
  q1 = p1;
  q2 = p2;
  const auto t = side_meeting(p0, p1, p2, p3);
  if (!t || (*t >= 0.0f && *t <= 1.0f)) return;
  const PlanePoint i = along(p0, p1, *t);
  const float e1 = distance(i, p1), e2 = distance(i, p2);
  const float k = stored(std::fabs(ext{e2} - e1));
  // The end nearer to the meeting point moves back by the difference, so that both are equally far
  // from it. With the meeting point at (0, 0), P1 (0, 1), P2 (0.4, 0) and P3 (2, 0), k is 0.6 and
  // Q2 becomes (1, 0).
  if (e2 > e1)
    q1 = moved_back(p1, p0, k);
  else
    q2 = moved_back(p2, p3, k);
}

}  // namespace levelcorners
