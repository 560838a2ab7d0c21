#include "programs/levelcorners/corner_blocks.h"

#include <cmath>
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
  for (int i = 1; i <= n && static_cast<int>(samples.size()) < most_samples; ++i)
    for (int j = i + 1; j <= n && static_cast<int>(samples.size()) < most_samples; ++j)
      for (int k = j + 1; k <= n && static_cast<int>(samples.size()) < most_samples; ++k) {
        const float r = circrad({p.x(i), p.y(i)}, {p.x(j), p.y(j)}, {p.x(k), p.y(k)});
        if (r < geometry::marker_limit) samples.push_back(r);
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
