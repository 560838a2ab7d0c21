#include "programs/levelcorners/chamfer.h"

#include <algorithm>
#include <cmath>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/levelcorners/contour_points.h"
#include "services/run_frame.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

constexpr float sharp_turn = 0.35f;
constexpr float least_cut_margin = 1.0e-5f;

struct Limits {
  float d;
  float long_side;       // L1: a side this long needs only a small neighbour turn
  float very_long_side;  // L5: a side this long is always plain enough
  float flat_turn;       // amin: a neighbour turning less is plain
};

float turn_at(const PlanePoints& p, int before, int at, int after) {
  float a = 0.0f;
  geometry::angvec(p.x(before), p.y(before), 0.0f, p.x(at), p.y(at), 0.0f, p.x(at), p.y(at), 0.0f, p.x(after),
                   p.y(after), 0.0f, a);
  return a;
}

float area(const PlanePoints& p, int a, int b, int c) {
  float s = 0.0f;
  geometry::triarea(p.x(a), p.y(a), p.x(b), p.y(b), p.x(c), p.y(c), s);
  return s;
}

float side_length(const PlanePoints& p, int a, int b) {
  float s = 0.0f;
  geometry::dist3d(p.x(a), p.y(a), 0.0f, p.x(b), p.y(b), 0.0f, s);
  return s;
}

// The absolute turn of every vertex; the ends get the closing vertex's turn
// on a closed contour and none on an open one.
std::vector<float> vertex_turns(const PlanePoints& p) {
  const int n = p.count();
  std::vector<float> turn(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int i = 2; i <= n - 1; ++i) turn[static_cast<std::size_t>(i)] = std::fabs(turn_at(p, i - 1, i, i + 1));
  if (p.x(n) == p.x(1) && p.y(n) == p.y(1)) {
    float closing = 0.0f;
    geometry::angvec(p.x(n - 1), p.y(n - 1), 0.0f, p.x(n), p.y(n), 0.0f, p.x(1), p.y(1), 0.0f, p.x(2), p.y(2), 0.0f,
                     closing);
    turn[1] = closing;
    turn[static_cast<std::size_t>(n)] = closing;
  }
  return turn;
}

// Whether the side towards the neighbouring vertex j lets the vertex be
// cut. side is the side length, raised to at least d; right_turn tells that
// the neighbour turns the other way.
bool plain_side(const std::vector<float>& turn, const Limits& lim, int j, float side, bool right_turn) {
  const ext neighbour = turn[static_cast<std::size_t>(j)];
  if (neighbour < lim.flat_turn) return true;
  if (side > lim.long_side && 0.2f * ext{side} / lim.d > neighbour) return true;
  if (side >= lim.very_long_side) return true;
  return right_turn && 2.5f * ext{lim.d} > side && 0.15f * ext{side} / lim.d > neighbour;
}

// The cut point on the side from vertex `at` towards `to`, of length side
// (at least d), half of min(d, side) from the vertex.
void cut_point(const PlanePoints& p, int at, int to, float d, float side, float& cx, float& cy) {
  const float h = std::min(stored(ext{d} / 2.0), stored(ext{side} / 2.0));
  if (std::fabs(ext{side} - h) < least_cut_margin) side = stored(ext{h} + least_cut_margin);
  geometry::ratiopt(p.x(at), p.y(at), p.x(to), p.y(to), stored(ext{h} / (ext{side} - h)), cx, cy);
}

void append(std::vector<float>& xo, std::vector<float>& yo, float x, float y) {
  services::tabchk("chamfer", "XO", chamfer_capacity, static_cast<int>(xo.size()) + 1);
  xo.push_back(x);
  yo.push_back(y);
}

}  // namespace

void chamfer(int n, std::span<const float> x, std::span<const float> y, float d, int& m, std::vector<float>& xo,
             std::vector<float>& yo) {
  const PlanePoints p(n, x, y);
  n = p.count();
  xo.clear();
  yo.clear();
  if (n <= 2) {
    for (int i = 1; i <= n; ++i) append(xo, yo, p.x(i), p.y(i));
    m = n;
    return;
  }

  const Limits lim{d, stored(1.9f * ext{d}), stored(5.0f * ext{d}), std::max(stored(0.03f * ext{d}), 0.02f)};
  const std::vector<float> turn = vertex_turns(p);

  for (int i = 1; i <= n; ++i) {
    append(xo, yo, p.x(i), p.y(i));
    if (!(turn[static_cast<std::size_t>(i)] > sharp_turn && i > 1 && i < n && area(p, i - 1, i, i + 1) >= 0.0f))
      continue;
    const float d1 = std::max(side_length(p, i - 1, i), d);
    const float d2 = std::max(side_length(p, i, i + 1), d);
    const bool before = plain_side(turn, lim, i - 1, d1, i > 2 && area(p, i - 2, i - 1, i) < 0.0f);
    const bool after = plain_side(turn, lim, i + 1, d2, i < n - 1 && area(p, i, i + 1, i + 2) < 0.0f);
    if (!(before && after)) continue;

    float c1x = 0.0f, c1y = 0.0f, c2x = 0.0f, c2y = 0.0f;
    cut_point(p, i, i - 1, d, d1, c1x, c1y);
    cut_point(p, i, i + 1, d, d2, c2x, c2y);
    xo.back() = c1x;
    yo.back() = c1y;
    append(xo, yo, c2x, c2y);
  }
  m = static_cast<int>(xo.size());
}

}  // namespace levelcorners
