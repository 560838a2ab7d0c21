#include "programs/levelpath/closed_chain_ramp.h"

#include <cmath>
#include <vector>

#include "geometry/space_geometry.h"
#include "programs/levelpath/entry_files.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using chain_files::XyzRecord;
using services::ext;
using services::stored;

constexpr float slope_floor = 1e-7f;
constexpr float no_walk = 0.001f;
constexpr float null_step = 0.00001f;
constexpr float min_angle = 0.05f;
constexpr float max_angle = 89.0f;
constexpr float degree = 0.01745f;  // the program's own factor, not pi / 180
constexpr float angle_growth = 1.5f;
constexpr int ramp_capacity = 5000;
constexpr float no_best = 1e7f;
constexpr double right_angle = 1.5707963267948966;  // in radians: where the tangent stops climbing

struct RampPoint {
  float x, y, z;
};

// E's segment: the one nearest to E among those whose box, widened by
// 0.01, holds it; the ramp runs backwards from E over its first point
// (dir 1) or its last (dir -1). A vertex equal to E ends the search.
int ramp_end_index(int dir, const geometry::PointsView& pts, int k1, int k2, float ex, float ey) {
  constexpr float widen = 0.01f;
  int ks = k1;
  float best = no_best;
  for (int k = k1; k <= k2 - 1; ++k) {
    const float x1 = pts.px(k), y1 = pts.py(k), x2 = pts.px(k + 1), y2 = pts.py(k + 1);
    const bool holds = ext{std::min(x1, x2)} - widen <= ex && ex <= ext{std::max(x1, x2)} + widen &&
                       ext{std::min(y1, y2)} - widen <= ey && ey <= ext{std::max(y1, y2)} + widen;
    if (holds) {
      int flag = 0;
      float fx = 0.0f, fy = 0.0f, fz = 0.0f;
      geometry::footseg(flag, ex, ey, 0.0f, x1, y1, 0.0f, x2, y2, 0.0f, fx, fy, fz);
      if (flag != 1) {
        fx = x1;
        fy = y1;
      }
      const float distance = geometry::plane_distance(ex, ey, fx, fy);
      if (distance <= best) {
        best = distance;
        ks = dir == 1 ? k : k + 1;
      }
    }
    if (x1 == ex && y1 == ey) break;
  }
  if (ks == k2 && dir == 1) ks = k1;
  return ks;
}

// The ramp from E backwards along the chain, E first, until it has
// climbed from zbot to ztop. Every time it fills its buffer the angle
// grows by half. Grown past a right angle the ramp would fall instead of
// climb: the angle is then held at 89 degrees, and once it is there (or
// above) a full buffer ends the ramp at its last point, which then stands
// at ztop.
std::vector<RampPoint> build_ramp(int dir, float a, const geometry::PointsView& pts, int k1, int k2, int ks, float ex,
                                  float ey, float ztop, float zbot) {
  const float top_angle = stored(ext{max_angle} * degree);
  for (;;) {
    std::vector<RampPoint> ramp{{ex, ey, zbot}};
    float h = stored(std::abs(ext{zbot} - ztop));
    for (int k = ks;; k = k - dir < k1 ? k2 : (k - dir > k2 ? k1 : k - dir)) {
      const RampPoint& last = ramp.back();
      const float rise = stored(std::tan(ext{a}) * geometry::plane_distance(last.x, last.y, pts.px(k), pts.py(k)));
      if (rise > h) {
        const ext f = ext{h} / rise;
        ramp.push_back(
            {stored(last.x + (ext{pts.px(k)} - last.x) * f), stored(last.y + (ext{pts.py(k)} - last.y) * f), ztop});
        return ramp;
      }
      ramp.push_back({pts.px(k), pts.py(k), stored(ext{last.z} + rise)});
      h = stored(ext{h} - rise);
      if (static_cast<int>(ramp.size()) == ramp_capacity) break;
    }
    services::console_list({"kb > 5000 !"});
    const float grown = stored(ext{angle_growth} * a);
    if (grown < right_angle) {
      a = grown;
    } else if (a < top_angle) {
      a = top_angle;
    } else {
      ramp.back().z = ztop;
      return ramp;
    }
  }
}

}  // namespace

ChainWalkEnd walkchain(const geometry::PointsView& pts, int k1, int k2, int ks, float ex, float ey, float dz, float t) {
  ChainWalkEnd end{pts.px(k1), pts.py(k1), 0};
  const float length = stored(std::abs(ext{dz}) / (ext{t} + slope_floor));
  if (length < no_walk || k2 <= k1) return end;
  float wx = ex, wy = ey;
  float walked = 0.0f;
  float dd = 0.0f;
  int k = ks < k1 || ks > k2 - 1 ? k1 : ks;
  // A chain whose points all coincide, or a length the walked sum can no
  // longer grow towards, would keep the walk going round for ever: after a
  // lap without progress it ends where it stands.
  int idle = 0;
  for (;;) {
    dd = geometry::plane_distance(wx, wy, pts.px(k), pts.py(k));
    const float before = walked;
    walked = stored(ext{walked} + dd);
    if (walked >= length && dd > null_step) break;
    idle = walked == before ? idle + 1 : 0;
    wx = pts.px(k);
    wy = pts.py(k);
    if (idle > k2 - k1) return {wx, wy, k};
    k = k < k2 - 1 ? k + 1 : k1;
  }
  const ext f = (ext{dd} + length - walked) / dd;
  end.x = stored(wx + (ext{pts.px(k)} - wx) * f);
  end.y = stored(wy + (ext{pts.py(k)} - wy) * f);
  end.kend = k;
  return end;
}

void rampcont(int dir, float angle, const geometry::PointsView& pts, int k1, int k2, float ex, float ey, float ztop,
              float zbot) {
  float a = angle;
  if (!(a > min_angle)) a = min_angle;
  if (a >= max_angle) a = max_angle;
  a = stored(ext{a} * degree);
  const int ks = ramp_end_index(dir, pts, k1, k2, ex, ey);
  const std::vector<RampPoint> ramp = build_ramp(dir, a, pts, k1, k2, ks, ex, ey, ztop, zbot);

  const int unit = create_xyz_file(entry_file_name);
  for (auto p = ramp.rbegin(); p != ramp.rend(); ++p) chain_files::write_xyz(unit, {p->x, p->y, p->z});
  const auto loop_point = [&](int k) { chain_files::write_xyz(unit, {pts.px(k), pts.py(k), chain_height}); };
  if (dir == 1) {
    for (int k = ks + 1; k <= k2; ++k) loop_point(k);
    for (int k = k1; k <= ks; ++k) loop_point(k);
  } else {
    for (int k = ks - 1; k >= k1; --k) loop_point(k);
    for (int k = k2; k >= ks; --k) loop_point(k);
  }
  chain_files::write_xyz(unit, {ex, ey, chain_height});
  services::close_unit(unit);
}

}  // namespace levelpath
