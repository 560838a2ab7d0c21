#include "programs/levelcorners/corner_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/marker.h"
#include "programs/levelcorners/point_geometry.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

constexpr float no_radius = 99999.0f;
constexpr float collinear = 1.0e-5f;
constexpr int most_samples = 91;
constexpr float small_radius = 1.0f;
constexpr float same_radius = 0.1f;
constexpr int least_arc_samples = 9;
// A candidate within this of the first corner point in x and y is that point.
constexpr float same_corner = 0.05f;
constexpr float short_side = 0.02f;
constexpr float few_points_turn = 0.52f;
constexpr float many_points_turn = 0.35f;
constexpr int most_corner_points = 7;
constexpr float corner_pair_turns = 1.0f;
constexpr float least_single_turn = 0.087f;

struct Candidate {
  float turn = 0.0f;
  PlanePoint at;
};

// The sharpest left turn of the block (a later vertex wins a tie), other
// than at the first corner point; next to a side shorter than short_side
// only when short sides are allowed.
Candidate sharpest(const PlanePoints& p, PlanePoint c1, bool short_sides) {
  Candidate best;
  const int n = p.count();
  for (int i = 2; i <= n - 1; ++i) {
    const PlanePoint before{p.x(i - 1), p.y(i - 1)}, at{p.x(i), p.y(i)}, after{p.x(i + 1), p.y(i + 1)};
    if (std::fabs(ext{at.x} - c1.x) < same_corner && std::fabs(ext{at.y} - c1.y) < same_corner) continue;
    if (!(area(before, at, after) > 0.0f)) continue;
    if (!short_sides && (distance(before, at) < short_side || distance(after, at) < short_side)) continue;
    const float a = turn(before, at, after);
    if (a >= best.turn) best = {a, at};
  }
  return best;
}


// What proves a triple of block points collinear for circrad (the cross
// product of its sides, as circrad rounds it, at most `collinear`) without
// taking the triple: the points written as p = s w + t n along a direction
// w of the block and across it, the cross product of p_j - p_i and
// p_k - p_i is (us vt - ut vs) / |w|^2, which the largest spreads of s and
// t over the points after j (or after i) bound for every k (or every j
// and k) at once. A block that lies along a line within the tolerance is
// so passed over whole instead of triple by triple. Every rounding of the
// bound and of circrad's own product is covered by a margin, so that a
// triple passed over is one that circrad finds collinear.
class CollinearBound {
 public:
  explicit CollinearBound(const PlanePoints& p) : n_(p.count()) {
    const auto count = static_cast<std::size_t>(n_) + 2;
    s_.assign(count, 0.0);
    t_.assign(count, 0.0);
    if (n_ < 3) return;
    // Along the line from the first point to the one farthest from it.
    bool finite = true;
    double wx = 1.0, wy = 0.0, far = 0.0, largest = 0.0;
    double xmin = p.x(1), xmax = p.x(1), ymin = p.y(1), ymax = p.y(1);
    for (int k = 1; k <= n_; ++k) {
      finite = finite && std::isfinite(p.x(k)) && std::isfinite(p.y(k));
      const double dx = ext{p.x(k)} - p.x(1), dy = ext{p.y(k)} - p.y(1);
      if (dx * dx + dy * dy > far) far = dx * dx + dy * dy, wx = dx, wy = dy;
      largest = std::max({largest, std::fabs(ext{p.x(k)}), std::fabs(ext{p.y(k)})});
      xmin = std::min(xmin, ext{p.x(k)}), xmax = std::max(xmax, ext{p.x(k)});
      ymin = std::min(ymin, ext{p.y(k)}), ymax = std::max(ymax, ext{p.y(k)});
    }
    const double norm = std::sqrt(wx * wx + wy * wy);
    wx /= norm, wy /= norm;
    squared_norm_ = wx * wx + wy * wy;
    // The rounding of s and t (a few units of 2^-53 of the largest
    // coordinate) and of circrad's product (of the sides' lengths, at most
    // the box's diagonal, squared).
    rounding_ = 2.0e-15 * largest;
    product_rounding_ = 1.0e-15 * ((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin));
    for (int k = 1; k <= n_; ++k) {
      s_[static_cast<std::size_t>(k)] = ext{p.x(k)} * wx + ext{p.y(k)} * wy;
      t_[static_cast<std::size_t>(k)] = ext{p.y(k)} * wx - ext{p.x(k)} * wy;
    }
    // The spreads of s and t over the points after each point.
    const double inf = std::numeric_limits<double>::infinity();
    smin_.assign(count, inf), smax_.assign(count, -inf), tmin_.assign(count, inf), tmax_.assign(count, -inf);
    for (int k = n_; k >= 1; --k) {
      const auto at = static_cast<std::size_t>(k);
      smin_[at] = std::min(smin_[at + 1], s_[at]), smax_[at] = std::max(smax_[at + 1], s_[at]);
      tmin_[at] = std::min(tmin_[at + 1], t_[at]), tmax_[at] = std::max(tmax_[at + 1], t_[at]);
    }
    usable_ = finite && std::isfinite(squared_norm_) && squared_norm_ > 0.5 && std::isfinite(rounding_) &&
              std::isfinite(product_rounding_);
  }

  // Every triple i < j < k is collinear.
  bool all_from(int i) const {
    if (!usable_ || i + 1 > n_) return false;
    const double vs = spread(smin_, smax_, i + 1, s_[static_cast<std::size_t>(i)]);
    const double vt = spread(tmin_, tmax_, i + 1, t_[static_cast<std::size_t>(i)]);
    return proves(vs, vt, vs, vt);
  }

  // Every triple i, j, k with j < k is collinear.
  bool all_after(int i, int j) const {
    if (!usable_ || j + 1 > n_) return false;
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    const double us = std::fabs(s_[b] - s_[a]), ut = std::fabs(t_[b] - t_[a]);
    return proves(us, ut, spread(smin_, smax_, j + 1, s_[a]), spread(tmin_, tmax_, j + 1, t_[a]));
  }

 private:
  // The largest |v - from| over the points k ..n.
  static double spread(const std::vector<double>& lo, const std::vector<double>& hi, int k, double from) {
    const auto at = static_cast<std::size_t>(k);
    return std::max(hi[at] - from, from - lo[at]);
  }
  bool proves(double us, double ut, double vs, double vt) const {
    const double e = rounding_;
    const double bound =
        ((us + e) * (vt + e) + (ut + e) * (vs + e)) / squared_norm_ * (1.0 + 1e-12) + product_rounding_;
    return bound <= ext{collinear} * (1.0 - 1e-9);
  }

  int n_;
  std::vector<double> s_, t_, smin_, smax_, tmin_, tmax_;
  double squared_norm_ = 1.0;
  double rounding_ = 0.0;
  double product_rounding_ = 0.0;
  bool usable_ = false;
};

}  // namespace

bool block_point_set(PlanePoint p) { return p.x < geometry::marker_limit; }

BlockPoints classblk(int n, std::span<const float> x, std::span<const float> y) {
  const PlanePoints p(n, x, y);
  n = p.count();
  BlockPoints out;
  float w1 = 0.0f;
  bool second = false;
  const float thr = n <= 3 ? few_points_turn : many_points_turn;
  const float r = meancirc(n, x, y);
  for (;;) {
    const bool c1_set = !(out.c1.x > geometry::marker_limit);
    // Sides shorter than short_side disqualify a vertex of a larger block
    // until the second scan, which looks for a single point.
    const Candidate best = sharpest(p, out.c1, !(n > 4 && (!second || c1_set)));
    if (best.turn >= thr && n <= most_corner_points && r != 0.0f) {
      if (!c1_set) {
        out.c1 = best.at;
        w1 = best.turn;
        continue;
      }
      out.c2 = best.at;
      if (ext{w1} + best.turn < corner_pair_turns) {
        out.s1 = out.c1;
        out.c1 = out.c2 = BlockPoints{}.c1;
      }
      return out;
    }
    if (c1_set || best.turn <= least_single_turn) return out;
    if (second) {
      out.s1 = best.at;
      return out;
    }
    second = true;
  }
}

float meancirc(int n, std::span<const float> x, std::span<const float> y) {
  const PlanePoints p(n, x, y);
  n = p.count();
  std::vector<float> samples;
  const CollinearBound collinear_after(p);
  for (int i = 1; i <= n && static_cast<int>(samples.size()) < most_samples; ++i) {
    if (collinear_after.all_from(i)) continue;
    for (int j = i + 1; j <= n && static_cast<int>(samples.size()) < most_samples; ++j) {
      if (collinear_after.all_after(i, j)) continue;
      for (int k = j + 1; k <= n && static_cast<int>(samples.size()) < most_samples; ++k) {
        const float r = circrad({p.x(i), p.y(i)}, {p.x(j), p.y(j)}, {p.x(k), p.y(k)});
        if (r < geometry::marker_limit) samples.push_back(r);
      }
    }
  }
  if (samples.size() < 2) return no_radius;

  float sum = 0.0f;
  int m = 0;
  for (const float r : samples)
    if (r < small_radius) sum = stored(ext{sum} + r), ++m;
  if (m == 0) return no_radius;
  const float mean = stored(ext{sum} / m);
  if (n < 4 || m < least_arc_samples) return mean;

  int agreeing = 0;
  for (const float r : samples)
    if (std::fabs(ext{r} - mean) < same_radius) ++agreeing;
  return agreeing > ext{0.5f} * m && agreeing > 3 ? 0.0f : mean;
}

float circrad(PlanePoint p1, PlanePoint p2, PlanePoint p3) {
  const ext ux = ext{p2.x} - p1.x, uy = ext{p2.y} - p1.y;
  const ext vx = ext{p3.x} - p1.x, vy = ext{p3.y} - p1.y;
  const float d = stored(ux * vy - vx * uy);
  if (std::fabs(d) <= collinear) return no_radius;
  // The centre C solves (P2 - P1).C = a and (P3 - P1).C = b.
  const float a = stored((ext{p2.x} * p2.x + ext{p2.y} * p2.y - ext{p1.x} * p1.x - ext{p1.y} * p1.y) / 2.0);
  const float b = stored((ext{p3.x} * p3.x + ext{p3.y} * p3.y - ext{p1.x} * p1.x - ext{p1.y} * p1.y) / 2.0);
  const float cx = stored((vy * a - uy * b) / d);
  const float cy = stored((ux * b - vx * a) / d);
  return distance({cx, cy}, p1);
}

}  // namespace levelcorners
