/*
 * Steps along circular arcs and collects their points in lists that are cleared of old contents
 * first. The plane arc walks a fixed grid of angles around the whole circle, keeps the points
 * lying between the two ends and then turns the list so that it starts near P1. The arc in space
 * builds a frame of two unit vectors at P1, solves for the tangent radius in that frame and maps
 * each step back. Intermediate results are computed in ext and rounded to float by stored.
 */
#include "geometry/arc_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "services/real_loop.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

constexpr float full_turn = 6.2831855f;
constexpr float least_length = 1.0e-7f;
// Keeps the radius clear of the run along P1P2, so that an arc toward a P3 far ahead does not end
// upright.
constexpr float radius_margin = 0.5f;

struct Vec {
  float x, y, z;
};

float length(const Vec& v) { return stored(std::sqrt(ext{v.x} * v.x + ext{v.y} * v.y + ext{v.z} * v.z)); }
float dot(const Vec& a, const Vec& b) { return stored(ext{a.x} * b.x + ext{a.y} * b.y + ext{a.z} * b.z); }
// Divides by its second argument, so callers must have ruled out a zero length.
Vec scaled(const Vec& v, float by) { return {stored(ext{v.x} / by), stored(ext{v.y} / by), stored(ext{v.z} / by)}; }

}  // namespace

void arcpts(float& tol, float xc, float yc, float r, float x1, float y1, float x2, float y2, int& k,
            std::vector<float>& xo, std::vector<float>& yo) {
  // Keeps 1 - tol / r from falling below 0 for a positive r; at tol = r the step is half a turn.
  // This happens before the turn is tested, so the caller's tol changes even when only the two
  // ends come out.
  if (r < tol) tol = r;
  std::vector<float> kx, ky;
  int nearest = 0;  // the kept point nearest P1, 1-based; 0 for none
  int s = 0;
  turnsign(x1, y1, x2, y2, xc, yc, s);
  // Without a positive radius there is no circle to step along.
  if (s != 0 && r > 0.0f) {
    // The sign of s sets the direction of travel. With tol 0.01 and r 10 the step is 2 acos(0.999)
    // = 0.0894 radians.
    const float step = stored(s * 2.0 * std::acos(1.0 - ext{tol} / r));
    const float chord = plane_distance(x1, y1, x2, y2);
    float best = 0.0f;
    const float from = s > 0 ? 0.0f : full_turn;
    const float to = s > 0 ? full_turn : 0.0f;
    services::for_real_range(from, to, step, [&](float angle) {
      const float qx = stored(xc + r * std::cos(ext{angle}));
      const float qy = stored(yc + r * std::sin(ext{angle}));
      const float to_p1 = plane_distance(qx, qy, x1, y1);
      float off_line = 0.0f;
      distpl3(qx, qy, 0.0f, x1, y1, 0.0f, x2, y2, 0.0f, off_line);
      // The distance to the line matters for wide arcs. With ends 150 degrees apart, the middle of
      // the far side is 1.59 r from both, within the chord of 1.93 r, but lies 1.26 r off the line
      // and is left out.
      if (chord >= to_p1 && chord >= plane_distance(qx, qy, x2, y2) && off_line < r) {
        kx.push_back(qx);
        ky.push_back(qy);
        if (nearest == 0 || to_p1 <= best) {
          nearest = static_cast<int>(kx.size());
          best = to_p1;
        }
      }
      return kx.size() < static_cast<std::size_t>(arcpts_capacity);
    });
  }
  xo.assign(1, x1);
  yo.assign(1, y1);
  // The circle points from the one nearest P1 on, then those before it.
  const int kept = static_cast<int>(kx.size());
  // The grid starts at angle 0, so an arc across that angle is collected in two pieces. With 5
  // points kept and the fourth nearest P1, the order becomes 4, 5, 1, 2, 3.
  for (int j = 0; j < kept && nearest > 0; ++j) {
    const auto i = static_cast<std::size_t>((nearest - 1 + j) % kept);
    xo.push_back(kx[i]);
    yo.push_back(ky[i]);
  }
  xo.push_back(x2);
  yo.push_back(y2);
  k = static_cast<int>(xo.size());
}

void arc3pts(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, int& k,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo, float& r, int& err) {
  err = 0;
  // The outputs for a refusal are set first, so both early returns can leave at once.
  k = 1;
  xo.assign(1, 0.0f);
  yo.assign(1, 0.0f);
  zo.assign(1, 0.0f);
  const Vec along{stored(ext{x2} - x1), stored(ext{y2} - y1), stored(ext{z2} - z1)};
  const float l12 = length(along);
  Vec normal{};
  cross3(x1, y1, z1, x2, y2, z2, x2, y2, z2, x3, y3, z3, normal.x, normal.y, normal.z);
  const float ln = length(normal);
  if (l12 <= least_length || ln <= least_length) {
    err = 1;
    return;
  }
  const Vec u = scaled(along, l12);
  const Vec n = scaled(normal, ln);
  Vec v{};
  // n x u is perpendicular to P1P2 within the plane of the three points.
  cross3(0.0f, 0.0f, 0.0f, n.x, n.y, n.z, 0.0f, 0.0f, 0.0f, u.x, u.y, u.z, v.x, v.y, v.z);
  const Vec to3{stored(ext{x3} - x1), stored(ext{y3} - y1), stored(ext{z3} - z1)};
  const float a = dot(to3, u);
  const float b = dot(to3, v);
  // With P3 level with P1 there is no run along P1P2 to step over.
  if (std::fabs(b) <= least_length || a == 0.0f) {
    err = 1;
    return;
  }
  // The centre lies at distance r from P1 along v, so a^2 + (|b| - r)^2 = r^2, which solves to
  // this. For a = b = 4 it gives 4.
  r = stored((ext{a} * a + ext{b} * b) / (2.0 * std::fabs(ext{b})));
  r = std::max(r, stored(ext{a} + radius_margin));
  // v points toward P3 by its construction; should rounding turn it away,
  // the arc bends to the side where P3 lies.
  const double side = b > 0.0f ? 1.0 : -1.0;
  xo.clear();
  yo.clear();
  zo.clear();
  // The step takes its sign from a, so the run reaches 0 from either side. It would be zero for a
  // = 0, which was refused above.
  services::for_real_range(a, 0.0f, stored(-ext{a} / 10.0), [&](float t) {
    // When t is as long as r, rounding could make the difference slightly negative; the limit at 0
    // keeps the root defined.
    const float h = stored(std::sqrt(std::max(ext{r} * r - ext{t} * t, 0.0)));
    const ext rise = side * (ext{r} - h);
    xo.push_back(stored(x1 + t * ext{u.x} + rise * v.x));
    yo.push_back(stored(y1 + t * ext{u.y} + rise * v.y));
    zo.push_back(stored(z1 + t * ext{u.z} + rise * v.z));
  });
  k = static_cast<int>(xo.size());
}

}  // namespace geometry
