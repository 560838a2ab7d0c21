#include "programs/levelcorners/redundant_point.h"

#include <cmath>

#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/levelcorners/contour_points.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;

constexpr float coincident = 0.001f;
constexpr float straight_turn = 0.001f;
// A straight run may bend this much in all, counted in half-turns, before
// a point of it is kept, so that a gentle arc is not flattened.
constexpr float deviation_limit = 0.001f;
constexpr float near_segment = 0.005f;

// P(p) lies within near_segment of the segment P(a)P(b), its foot on it.
bool near_segment_of(const PlanePoints& p, int point, int a, int b) {
  int on_segment = 0;
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  geometry::footseg(on_segment, p.x(point), p.y(point), 0.0f, p.x(a), p.y(a), 0.0f, p.x(b), p.y(b), 0.0f, fx, fy,
                    fz);
  if (on_segment != 1) return false;
  float d = 0.0f;
  geometry::distpl3(p.x(point), p.y(point), 0.0f, p.x(a), p.y(a), 0.0f, p.x(b), p.y(b), 0.0f, d);
  return d < near_segment;
}

}  // namespace

void redunpt(int n, std::span<const float> x, std::span<const float> y, float& acc, int& flag) {
  flag = 0;
  const PlanePoints p(n, x, y);

  if (n >= 2 && std::fabs(ext{p.x(n)} - p.x(n - 1)) < coincident &&
      std::fabs(ext{p.y(n)} - p.y(n - 1)) < coincident) {
    flag = 1;
    return;
  }

  if (n > 2) {
    float turn = 0.0f;
    geometry::angvec(p.x(n - 2), p.y(n - 2), 0.0f, p.x(n - 1), p.y(n - 1), 0.0f, p.x(n - 1), p.y(n - 1), 0.0f,
                     p.x(n), p.y(n), 0.0f, turn);
    if (turn < straight_turn && acc < deviation_limit) {
      flag = 1;
      acc = static_cast<float>(ext{acc} + std::fabs(ext{turn}) / 2.0);
      return;
    }
  }

  if (n < 4) return;

  int meet = 0;
  float xi = 0.0f, yi = 0.0f;
  geometry::interseg(meet, p.x(n - 3), p.y(n - 3), p.x(n - 2), p.y(n - 2), p.x(n - 1), p.y(n - 1), p.x(n), p.y(n),
                     xi, yi);
  if (meet == 1 || near_segment_of(p, n - 1, n - 3, n - 2) || near_segment_of(p, n - 2, n - 1, n)) flag = 1;
}

}  // namespace levelcorners
