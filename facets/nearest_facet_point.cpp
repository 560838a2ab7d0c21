/*
 * Searches the enabled groups for the surface point nearest a target. Groups whose box lies too
 * far away in x or y are skipped; every facet read from the others offers points on its edges and,
 * where the target projects inside the polygon, the projection itself. Nearest keeps the closest
 * offer, and its distance passes from group to group, so a later group wins only by being strictly
 * nearer.
 */
#include "facets/nearest_facet_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace facets {
namespace {

using ext = double;
using Frame = std::array<std::array<ext, 3>, 3>;  // rows

constexpr float edge_margin = 10.0f;

bool is_break(const Vec3& p) { return p[0] > facet_marker_limit || p[2] > facet_marker_limit; }

ext dot(const std::array<ext, 3>& a, const Vec3& p) { return a[0] * p[0] + a[1] * p[1] + a[2] * p[2]; }

ext distance(const Vec3& a, const Vec3& b) {
  const ext dx = ext{a[0]} - b[0], dy = ext{a[1]} - b[1], dz = ext{a[2]} - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The plane frame of a normal: the normal, the horizontal tangent and their
// cross product; a plane that is nearly horizontal takes the axes instead.
Frame plane_frame(const Vec3& n) {
  const ext h = std::sqrt(ext{n[0]} * n[0] + ext{n[1]} * n[1]);
  // Without this case a normal such as (0, 0, 1) would give h = 0 and a division by zero in the
  // tangent.
  if (h <= 0.0001) return {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  const std::array<ext, 3> nn{n[0], n[1], n[2]};
  const std::array<ext, 3> t{-n[1] / h, n[0] / h, 0};
  const std::array<ext, 3> w{nn[1] * t[2] - nn[2] * t[1], nn[2] * t[0] - nn[0] * t[2], nn[0] * t[1] - nn[1] * t[0]};
  return {nn, t, w};
}

Vec3 to_frame(const Frame& f, const Vec3& p) {
  return {static_cast<float>(dot(f[0], p)), static_cast<float>(dot(f[1], p)), static_cast<float>(dot(f[2], p))};
}

// Multiplies by the transposed rows, which undoes to_frame only while the rows are orthonormal, so
// the facet normal must have unit length.
Vec3 from_frame(const Frame& f, const Vec3& q) {
  Vec3 p{};
  for (std::size_t k = 0; k < 3; ++k) p[k] = static_cast<float>(f[0][k] * q[0] + f[1][k] * q[1] + f[2][k] * q[2]);
  return p;
}

// Whether (b, c) of the plane frame lies inside the polygon: the polygon
// cut by the line of constant b, the crossings paired along c.
bool inside(const std::vector<Vec3>& poly, float b, float c) {
  std::vector<float> crossings;
  for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
    const Vec3& p = poly[i];
    const Vec3& q = poly[i + 1];
    // Counting a vertex on the line as below it makes a line through a corner cross once there,
    // not twice. Edges of constant b are skipped too, so the division below never meets a zero.
    if ((p[1] <= b) == (q[1] <= b)) continue;
    const ext t = (ext{b} - p[1]) / (ext{q[1]} - p[1]);
    crossings.push_back(static_cast<float>(p[2] + t * (ext{q[2]} - p[2])));
  }
  // A closed polygon is crossed an even number of times; an odd count means an open polyline,
  // which has no inside.
  if (crossings.size() % 2 != 0) return false;
  std::sort(crossings.begin(), crossings.end());
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
    if (c >= crossings[i] && c <= crossings[i + 1]) return true;
  return false;
}

struct Nearest {
  ext d = no_nearest_distance;
  Vec3 point{};
  bool found = false;
  void offer(const Vec3& candidate, const Vec3& target) {
    const ext dc = distance(candidate, target);
    if (dc < d) {
      d = dc;
      point = candidate;
      found = true;
    }
  }
};

void nearest_on_edges(const std::vector<Vec3>& pts, const Vec3& target, float reach, Nearest& best) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3& a = pts[i];
    const Vec3& b = pts[i + 1];
    if (is_break(a) || is_break(b)) continue;
    if (std::max(a[0], b[0]) < target[0] - reach || std::min(a[0], b[0]) > target[0] + reach ||
        std::max(a[1], b[1]) < target[1] - reach || std::min(a[1], b[1]) > target[1] + reach)
      continue;
    const ext d[3] = {ext{b[0]} - a[0], ext{b[1]} - a[1], ext{b[2]} - a[2]};
    const ext len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    ext t = 0.0;
    // A zero-length edge keeps t = 0 and offers its first end. Otherwise the clamp holds the foot
    // on the edge: from x = 0 to 10 with the target at x = 12, t = 1.2 becomes 1.
    if (len2 > 0.0)
      t = std::clamp(((ext{target[0]} - a[0]) * d[0] + (ext{target[1]} - a[1]) * d[1] + (ext{target[2]} - a[2]) * d[2]) / len2,
                     0.0, 1.0);
    best.offer({static_cast<float>(a[0] + t * d[0]), static_cast<float>(a[1] + t * d[1]),
                static_cast<float>(a[2] + t * d[2])},
               target);
  }
}

void nearest_on_plane(const std::vector<Vec3>& pts, const Vec3& normal, const Vec3& target, Nearest& best) {
  // A facet with a break vertex is several polylines in one list, so it takes part through its
  // edges alone.
  if (pts.size() < 3 || std::any_of(pts.begin(), pts.end(), is_break)) return;
  const Frame f = plane_frame(normal);
  std::vector<Vec3> poly;
  for (const Vec3& p : pts) poly.push_back(to_frame(f, p));
  const Vec3 q = to_frame(f, target);
  if (!inside(poly, q[1], q[2])) return;
  // The first frame coordinate is the height along the normal, equal for all points of the plane.
  // For the plane z = 5 and target (3, 4, 9), q is (9, 3, 4); putting 5 first gives the point (3,
  // 4, 5).
  best.offer(from_frame(f, {poly[0][0], q[1], q[2]}), target);
}

}  // namespace

void nearfacet(float x, float y, float z, float radius, float& dmin, int& entity, Vec3& point) {
  const Vec3 target{x, y, z};
  const float reach = static_cast<float>(ext{radius} + edge_margin);
  dmin = no_nearest_distance;
  std::vector<Vec3> pts;
  for (int g = 2; g <= facet_group_count(); ++g) {
    FacetGroup group;
    getgroup(g, group);
    if (group.first == 0) continue;
    if (ext{x} < ext{group.box[0]} - radius || ext{x} > ext{group.box[1]} + radius ||
        ext{y} < ext{group.box[2]} - radius || ext{y} > ext{group.box[3]} + radius)
      continue;
    Nearest best;
    // Starting from the best distance so far makes found true only when this group improves on it.
    best.d = dmin;
    for (int word = group.first; word < group.end;) {
      int n = 0;
      Vec3 normal{};
      // A failed read leaves word where it was, so the loop has to stop here.
      if (readfacet(pts, n, word, normal) != 0) break;
      nearest_on_edges(pts, target, reach, best);
      nearest_on_plane(pts, normal, target, best);
    }
    // When nothing is found, point and entity keep the caller's values and dmin stays at
    // no_nearest_distance, so callers must test dmin first.
    if (best.found) {
      dmin = static_cast<float>(best.d);
      point = best.point;
      entity = group.entity;
    }
  }
}

}  // namespace facets
