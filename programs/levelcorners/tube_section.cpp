// The level section of a curve tube.
#include "programs/levelcorners/tube_section.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "programs/levelcorners/model_zsection.h"
#include "programs/levelcorners/section_result.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

using ext = double;

// Sums are carried in double and rounded to float only where a value is stored or passed on.
float real(ext v) { return static_cast<float>(v); }

// The height to which both ends of a swept profile are carried down, so levels above it meet the
// walls under the tube.
constexpr float wall_z = -8000.0f;

// Refers to the model's own point tables, so put overwrites them directly. It checks no index;
// sweeptube tests the whole range beforehand.
struct Grid {
  std::vector<float>& x;
  std::vector<float>& y;
  std::vector<float>& z;
  void put(int index, float px, float py, float pz) {
    const auto k = static_cast<std::size_t>(index);
    x[k] = px, y[k] = py, z[k] = pz;
  }
};

// Circles along the segment from p to q, ends excluded.
void circles_along(const LevelCircles& c, const Point3& p, const Point3& q, ext length, float step) {
  // The extra one keeps the spacing below step: length 1 with step 0.3 gives m = 4 and circles at
  // 1/4, 1/2 and 3/4. The caller draws the end circles.
  const int m = services::real_to_int(length / step) + 1;
  for (int i = 1; i < m; ++i) {
    const ext f = ext{static_cast<float>(i)} / m;
    levcirc(c, {real(p.x + f * (ext{q.x} - p.x)), real(p.y + f * (ext{q.y} - p.y)), real(p.z + f * (ext{q.z} - p.z))});
  }
}

}  // namespace

// Derives the circle radius rsafe and a spacing at which a row of such circles still covers a
// half-width of t2. With rt = 1, r2 = 0 and c0 = 0, rsafe is 1.015 and t2 is 1.012, so chord is
// about 0.156, lmax 0.312 and q 0.039.
TubeGeometry tubegeom(float rt, float r2, float c0) {
  const ext s = ext{rt} + c0 + r2;
  const float t1 = real(ext{rt} + c0);
  TubeGeometry g;
  g.rsafe = real(ext{t1} + 0.015f);
  const float t2 = real(s < 1.5f ? ext{t1} + 0.012f : ext{t1} + 0.01f);
  const float half = real(std::sqrt(ext{g.rsafe} * g.rsafe - ext{t2} * t2));
  g.chord = real(2.0f * ext{half});
  g.lmax = real(2.0f * ext{g.chord});
  g.q = real(ext{g.chord} / 4.0f);
  // With a corner radius and a thin tube, no segment of the sweeping kinds is short enough for
  // circles alone, unless its length is zero.
  if (r2 != 0.0f && t1 < 0.2f) g.lmax = 0.0f;
  g.rpt = real(std::abs(ext{t1} + 0.002f));
  g.rsafe = std::abs(g.rsafe);
  return g;
}

// Works out once what levcirc needs for each point. The box grows by rc0, the largest radius a
// circle can get, so a point outside it cannot have a circle reaching the original box.
LevelCircles circset(float r2, float z, float rsafe, float xmin, float xmax, float ymin, float ymax) {
  LevelCircles c;
  c.r2 = r2;
  c.z = z;
  c.rsafe = rsafe;
  c.rc0 = real(ext{rsafe} + r2);
  c.zlo = real(ext{z} - rsafe + 0.005f);
  c.zhi = real(ext{z} + 0.005f);
  c.rsafe2 = real(ext{rsafe} * rsafe);
  c.xlo = real(ext{xmin} - c.rc0);
  c.xhi = real(ext{xmax} + c.rc0);
  c.ylo = real(ext{ymin} - c.rc0);
  c.yhi = real(ext{ymax} + c.rc0);
  return c;
}

// Adds the circle a tube point leaves at the level, if any. A point above the level counts with
// its full radius; one below gets the circle cut from its sphere. With rsafe = 1.015 and a point
// 0.5 below, that is sqrt(1.030225 - 0.25) - 0.01, about 0.873, plus any corner radius.
void levcirc(const LevelCircles& c, const Point3& p) {
  if (p.x < c.xlo || p.x > c.xhi || p.y < c.ylo || p.y > c.yhi || p.z <= c.zlo) return;
  const bool above = c.r2 > 0.0f ? p.z > c.zhi : p.z >= c.zhi;
  float rc = 0.0f;
  if (above) {
    rc = real(ext{c.rsafe} + c.r2);
  } else {
    const ext dz = ext{p.z} - c.z;
    // The zlo test has already dropped points about rsafe or more below the level, which keeps the
    // root's argument positive.
    const ext r = std::sqrt(ext{c.rsafe2} - dz * dz) - 0.01f;
    rc = real(c.r2 > 0.0f ? r + c.r2 : r);
  }
  add_arc(p.x, p.y, rc);
}

// Builds two unit vectors square to the segment: v is horizontal and u, the cross product of
// direction and v, points upwards. From (0, 0, 0) to (3, 0, 4) they are v = (0, 1, 0) and u =
// (-0.8, 0, 0.6).
bool tubeframe(const Point3& p, const Point3& q, TubeFrame& frame) {
  const ext dx = ext{q.x} - p.x, dy = ext{q.y} - p.y, dz = ext{q.z} - p.z;
  const ext c2 = dx * dx + dy * dy;
  // Below 0.01 in plan the segment has no usable horizontal direction; frame is then left as it
  // was.
  if (c2 < 0.0001f) return false;
  const ext length = std::sqrt(c2 + dz * dz);
  const ext tx = dx / length, ty = dy / length, tz = dz / length;
  const ext h = std::sqrt(c2);
  const ext vx = -dy / h, vy = dx / h;
  frame.v = {real(vx), real(vy), 0.0f};
  frame.u = {real(-vy * tz), real(vx * tz), real(vy * tx - vx * ty)};
  return true;
}

// The line is unbounded: t is not limited to 0..1, so the foot may lie beyond a or e.
float pldist2(const Point3& p, const Point3& a, const Point3& e) {
  const ext dx = ext{e.x} - a.x, dy = ext{e.y} - a.y, dz = ext{e.z} - a.z;
  const ext d2 = dx * dx + dy * dy + dz * dz;
  // A line of two equal points: the distance from that point.
  const ext t = d2 == 0.0 ? 0.0 : (dx * (ext{p.x} - a.x) + dy * (ext{p.y} - a.y) + dz * (ext{p.z} - a.z)) / d2;
  const ext rx = p.x - (a.x + t * dx), ry = p.y - (a.y + t * dy), rz = p.z - (a.z + t * dz);
  return real(rx * rx + ry * ry + rz * rz);
}

// Extends a chord from the last kept point until a skipped point lies farther than tol from it,
// then keeps the point before the failing one. Both ends stay. A chord spans at most 10 steps, so
// 25 points in a straight line reduce to indices 0, 10, 20 and 24.
void redprof(std::vector<Point3>& profile, float tol) {
  const std::size_t np = profile.size();
  if (np < 3) return;
  constexpr std::size_t longest_run = 10;
  const ext tol2 = ext{tol} * tol;
  std::vector<Point3> kept{profile[0]};
  std::size_t a = 0;
  for (std::size_t i = a + 2; i < np; ++i) {
    bool far = i - a > longest_run;
    for (std::size_t k = a + 1; k < i && !far; ++k) far = pldist2(profile[k], profile[a], profile[i]) > tol2;
    if (far) {
      a = i - 1;
      kept.push_back(profile[a]);
      i = a + 1;  // the next candidate is a + 2
    }
  }
  kept.push_back(profile[np - 1]);
  profile = std::move(kept);
}

// Sweeps the tube profile from p to q into a two-row grid in the model's point tables and advances
// base past it. On false, for a nearly vertical segment, base and tables are untouched and patch
// holds only its empty box.
bool sweeptube(const Point3& p, const Point3& q, float rpt, int& base, SweptPatch& patch, bool reduce) {
  ModelSection& model = model_section();
  patch = SweptPatch{.np = 0, .bx1 = 999999.0f, .bx2 = -999999.0f, .by1 = 999999.0f, .by2 = -999999.0f,
                     .zlo = 999999.0f, .zhi = -999999.0f};
  TubeFrame f;
  if (!tubeframe(p, q, f)) return false;
  // For a nearly level segment u is set to exactly vertical, removing a slight tilt.
  if (std::sqrt(ext{f.u.x} * f.u.x + ext{f.u.y} * f.u.y) < 0.001f) f.u = {0.0f, 0.0f, 1.0f};
  const int nang = static_cast<int>(model.sin.size());
  if (nang + 2 > profile_capacity)
    services::fatal("sweeptube", "tube profile of % points (at most %)", {nang + 2, profile_capacity});
  const float r2 = model.tool.corner;
  std::vector<Point3> profile;
  for (int i = 0; i < nang; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const ext wx = ext{f.v.x} * model.cos[k] + ext{f.u.x} * model.sin[k];
    const ext wy = ext{f.v.y} * model.cos[k] + ext{f.u.y} * model.sin[k];
    const ext wz = ext{f.v.z} * model.cos[k] + ext{f.u.z} * model.sin[k];
    Point3 s;
    if (r2 == 0.0f) {
      s = {real(p.x + rpt * wx), real(p.y + rpt * wy), real(p.z + rpt * wz)};
    } else {
      const ext h = std::sqrt(wx * wx + wy * wy);
      // The corner radius acts in plan only. With rpt = 1, r2 = 0.5 and direction (0.6, 0, 0.8), x
      // moves by 0.6 + 0.5 = 1.1 while z moves by 0.8. Straight up there is no plan direction, so
      // nothing is added.
      const ext reach = rpt + r2 * (h < 0.0001f ? 0.0 : 1.0 / h);
      s = {real(p.x + wx * reach), real(p.y + wy * reach), real(p.z + rpt * wz)};
    }
    // The profile hangs down as two walls at its ends.
    if (i == 0) profile.push_back({s.x, s.y, wall_z});
    profile.push_back(s);
    if (i == nang - 1) profile.push_back({s.x, s.y, wall_z});
  }
  if (r2 != 0.0f && reduce) redprof(profile, 0.005f);
  // Counted after the reduction, because the row length fixes where the second row starts.
  const int np = static_cast<int>(profile.size());
  // The last index written is base + 2 * np, which must lie inside the table; the sum is 64-bit so
  // that it cannot overflow.
  if (base < 0 || std::int64_t{base} + 2 * np >= static_cast<std::int64_t>(model.pz.size()))
    services::fatal("sweeptube", "swept patch from index % outside the point table", {base + 1});
  Grid grid{model.px, model.py, model.pz};
  const ext mx = ext{q.x} - p.x, my = ext{q.y} - p.y, mz = ext{q.z} - p.z;
  auto take = [&patch](float x, float y, float z) {
    patch.bx1 = std::min(patch.bx1, x), patch.bx2 = std::max(patch.bx2, x);
    patch.by1 = std::min(patch.by1, y), patch.by2 = std::max(patch.by2, y);
    patch.zlo = std::min(patch.zlo, z), patch.zhi = std::max(patch.zhi, z);
  };
  for (int k = 0; k < static_cast<int>(profile.size()); ++k) {
    const Point3& a = profile[static_cast<std::size_t>(k)];
    const Point3 b{real(a.x + mx), real(a.y + my), real(a.z + mz)};
    grid.put(base + 1 + k, a.x, a.y, a.z);
    grid.put(base + np + 1 + k, b.x, b.y, b.z);
    take(a.x, a.y, a.z);
    take(b.x, b.y, b.z);
  }
  constexpr float widen = 0.1f;
  patch.bx1 = real(ext{patch.bx1} - widen), patch.bx2 = real(ext{patch.bx2} + widen);
  patch.by1 = real(ext{patch.by1} - widen), patch.by2 = real(ext{patch.by2} + widen);
  patch.zlo = real(ext{patch.zlo} - widen), patch.zhi = real(ext{patch.zhi} + widen);
  patch.np = np;
  base += 2 * np;
  return true;
}

// Walks the tube's curve points run by run, as divided by separators, and adds circles or swept
// patches to the section. A run has to start before the last entry, so a lone point needs a
// separator after it.
void tube_section(const CurveTube& tube, float z, float xmin, float xmax, float ymin, float ymax) {
  const ModelSection& model = model_section();
  const float r2 = model.tool.corner;
  const TubeGeometry g = tubegeom(tube.rt, r2, 0.0f);
  // The window is widened by the reach of a circle and a margin, so that a segment outside the box
  // whose tube reaches into it is still cut.
  const float wide = real(ext{g.rsafe} + r2 + 0.2f);
  const BoxWindow w{real(ext{xmin} - wide), real(ext{xmax} + wide), real(ext{ymin} - wide), real(ext{ymax} + wide),
                    0.0f, 0.0f};
  const LevelCircles c = circset(r2, z, g.rsafe, xmin, xmax, ymin, ymax);
  const bool sweeps = tube.kind == tube_usib || tube.kind == tube_radius;
  int j = tube.first;
  while (j < tube.last) {
    Point3 p = curve_point(j);
    if (p.x > separator_limit) {
      ++j;
      continue;
    }
    levcirc(c, p);
    int k = j + 1;
    for (; k <= tube.last; ++k) {
      const Point3 q = curve_point(k);
      if (q.x > separator_limit) break;
      // A segment is passed over when even its higher end lies more than rsafe below the level.
      if (boxover(p.x, p.y, q.x, q.y, w, 0) && ext{z} <= ext{std::max(p.z, q.z)} + g.rsafe) {
        const ext dx = ext{q.x} - p.x, dy = ext{q.y} - p.y, dz = ext{q.z} - p.z;
        const ext length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length <= g.lmax || !sweeps) {
          circles_along(c, p, q, length, tube.kind == tube_visu ? g.q : g.chord);
        } else {
          // Each sweep starts again after the preloaded points and overwrites the previous patch,
          // so the patch is cut before the next one is built.
          int base = model.limits.grid_preload;
          SweptPatch s;
          // The box in s is read only after a successful sweep. A long, nearly vertical segment
          // fails it and leaves just its end circles.
          if (sweeptube(p, q, g.rpt, base, s) && z <= s.zhi && xmax >= s.bx1 && xmin <= s.bx2 && ymax >= s.by1 &&
              ymin <= s.by2)
            cutgrid(s.np, 2, model.limits.grid_preload + 1, 0, z);
        }
        levcirc(c, q);
      }
      // Moves on even after a skipped segment, so the next one starts from the right point.
      p = q;
    }
    if (k > tube.last) return;
    j = k + 1;
  }
}

}  // namespace levelcorners
