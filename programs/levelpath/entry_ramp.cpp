#include "programs/levelpath/entry_ramp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/space_geometry.h"
#include "programs/levelpath/alternative_entry.h"
#include "programs/levelpath/entry_files.h"
#include "programs/levelpath/free_places.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using chain_files::XyzRecord;
using geometry::plane_distance;
using services::ext;
using services::stored;

constexpr float slope_floor = 1e-7f;
constexpr float no_height = no_contact_height;  // no contact asked for
constexpr float no_previous_gap = 100000.0f;    // the ramp height without a previous chain
constexpr float near_step = 2.1f;               // of d: the farthest step of a ramp, the reach of a direct entry
constexpr float max_w3 = 3.0f;
constexpr float free_length = 1.5f;     // of the clearance: no contact test up to that length
constexpr float flat_share = 0.2f;      // a ramp less than this much over flat samples ...
constexpr float on_chain_share = 0.5f;  // ... is dropped when more of its points lie on the chain
constexpr float steeper = 5.0f;
constexpr float vertical_slope = 9990.0f;  // a ramp angle above 89 degrees
constexpr float same_height = 1e-7f;
constexpr float min_exit_slope = 0.27f;
constexpr float exit_step = 1.9f;  // of d

struct RampPoint {
  float x, y, z;
};

// flag of the foot of P on the segment AB.
bool foot_on(float px, float py, float ax, float ay, float bx, float by, float& fx, float& fy) {
  int flag = 0;
  float fz = 0.0f;
  geometry::footseg(flag, px, py, 0.0f, ax, ay, 0.0f, bx, by, 0.0f, fx, fy, fz);
  return flag == 1;
}

bool foot_on_polyline(const geometry::PointsView& pts, int from, int to, float px, float py) {
  float fx = 0.0f, fy = 0.0f;
  for (int k = std::min(from, to); k < std::max(from, to); ++k)
    if (foot_on(px, py, pts.px(k), pts.py(k), pts.px(k + 1), pts.py(k + 1), fx, fy)) return true;
  return false;
}

struct ChainStart {
  int first, last, step;  // the chain points from the start end to the other end
  float ax, ay;           // A, the start
  float bx, by;           // B, the point after it
};

ChainStart chain_start(const geometry::PointsView& pts, const RampRequest& rq) {
  const bool from_end = rq.side == 1 && rq.s0 != 0 &&
                        plane_distance(pts.px(rq.k2), pts.py(rq.k2), rq.cx, rq.cy) <
                            plane_distance(pts.px(rq.k1), pts.py(rq.k1), rq.cx, rq.cy);
  if (from_end) return {rq.k2, rq.k1, -1, pts.px(rq.k2), pts.py(rq.k2), pts.px(rq.k2 - 1), pts.py(rq.k2 - 1)};
  return {rq.k1, rq.k2, 1, pts.px(rq.k1), pts.py(rq.k1), pts.px(rq.k1 + 1), pts.py(rq.k1 + 1)};
}

struct Ramp {
  std::vector<RampPoint> points;  // from A outwards, climbing
  float walked = 0.0f;            // Lw
  float over_ends = 0.0f;         // Ls: the part walked over section ends
  float last_contact = no_height;
  bool overflow = false;
};

struct RampWalk {
  float zc, gap, t, length, d, clear;
};

// The walk of a ramp from A over the free places, away from the chain
// (a place inside the box of W and B lies towards the chain's second
// point). When it has used up every place, all of them section ends, it
// may walk them again, without further contact tests.
Ramp walk_ramp(std::vector<FreePlace>& places, const ChainStart& start, const RampWalk& rw) {
  Ramp ramp;
  float wx = start.ax, wy = start.ay;
  const float step_limit = stored(ext{near_step} * rw.d);
  const float untested = stored(ext{free_length} * rw.clear);
  const bool flat_samples =
      std::any_of(places.begin(), places.end(), [](const FreePlace& p) { return p.kind == PlaceKind::flat_sample; });
  std::size_t relaxed_size = 0;
  bool relaxed = false;
  for (;;) {
    std::optional<NearestPlace> best;
    bool place_left = false;  // a place towards the chain counts too
    for (std::size_t i = 0; i < places.size(); ++i) {
      FreePlace& p = places[i];
      if (p.used) continue;
      const float distance = plane_distance(wx, wy, p.x, p.y);
      if (distance == 0.0f) {
        p.used = true;
        continue;
      }
      place_left = true;
      if (std::min(wx, start.bx) <= p.x && p.x <= std::max(wx, start.bx) && std::min(wy, start.by) <= p.y &&
          p.y <= std::max(wy, start.by))
        continue;
      if (!best || distance <= best->distance) best = NearestPlace{i, distance};
    }
    if (!best || best->distance >= step_limit) {
      if (!place_left && ramp.points.size() > relaxed_size && !flat_samples) {
        for (FreePlace& p : places) p.used = false;
        relaxed_size = ramp.points.size();
        relaxed = true;
        continue;
      }
      return ramp;
    }
    FreePlace& place = places[best->index];
    const float zt = ramp.walked <= untested || relaxed ? no_height : widened_contact(place.x, place.y, rw.clear);
    ramp.last_contact = zt;
    ramp.walked = stored(ext{ramp.walked} + best->distance);
    if (place.kind == PlaceKind::section_end) ramp.over_ends = stored(ext{ramp.over_ends} + best->distance);
    const float zr = std::min(stored(ext{rw.t} * ramp.walked + rw.zc), stored(ext{rw.zc} + rw.gap));
    wx = place.x;
    wy = place.y;
    place.used = true;
    if (static_cast<int>(ramp.points.size()) == max_ramp_points) {
      ramp.overflow = true;
      return ramp;
    }
    ramp.points.push_back({wx, wy, zr});
    if (ramp.walked > rw.length) {
      // The needed length is reached within this step: its end is pulled
      // back onto the step, at the height the slope gives there.
      if (ramp.points.size() > 1) {
        const RampPoint& previous = ramp.points[ramp.points.size() - 2];
        const ext f = (ext{best->distance} + rw.length - ramp.walked) / best->distance;
        ramp.points.back() = {stored(previous.x + (ext{wx} - previous.x) * f),
                              stored(previous.y + (ext{wy} - previous.y) * f), stored(ext{rw.t} * rw.length + rw.zc)};
      }
      return ramp;
    }
    if (zt <= rw.zc) return ramp;
  }
}

// A ramp walked almost only over section ends that keeps to the chain's
// own segments is no way down beside the chain.
bool runs_along_chain(const Ramp& ramp, const geometry::PointsView& pts, const ChainStart& start, float d) {
  if ((ext{ramp.walked} - ramp.over_ends) / ramp.walked >= flat_share) return false;
  int pairs = 0;
  for (std::size_t i = 1; i < ramp.points.size(); ++i)
    for (int k = start.first + start.step; k != start.last; k += start.step) {
      float fx = 0.0f, fy = 0.0f;
      const RampPoint& p = ramp.points[i];
      if (foot_on(p.x, p.y, pts.px(k), pts.py(k), pts.px(k + start.step), pts.py(k + start.step), fx, fy) &&
          plane_distance(p.x, p.y, fx, fy) < d)
        ++pairs;
    }
  return ext(pairs) / static_cast<ext>(ramp.points.size()) > on_chain_share;
}

void write_ramp(int unit, Ramp& ramp, const geometry::PointsView& pts, const ChainStart& start, const RampRequest& rq,
                float t) {
  if (ramp.points.empty() || ramp.walked == 0.0f) return;
  if (runs_along_chain(ramp, pts, start, rq.d)) ramp.points.clear();
  if (ramp.points.size() == 1 && t > vertical_slope) ramp.points[0].z = rq.zc;
  const bool flat = std::abs(ext{ramp.walked} - ramp.over_ends) < rq.d && ramp.last_contact <= rq.zc;
  for (auto p = ramp.points.rbegin(); p != ramp.points.rend(); ++p)
    chain_files::write_xyz(unit, {p->x, p->y, flat ? rq.zc : p->z});
}

// The alternative entry as entry records; its points at the chain's level
// become chain records.
void copy_alternative(int unit, float zc) {
  for_each_xyz(alternative_file_name, [&](const XyzRecord& r) {
    const bool at_level = std::abs(ext{r.z} - zc) <= same_height;
    chain_files::write_xyz(unit, {r.x, r.y, at_level ? chain_height : r.z});
    return true;
  });
}

}  // namespace

int planramp(const geometry::PointsView& pts, const RampRequest& rq) {
  float t = rq.tana;
  for (;;) {
    int link = 1;
    const float r = stored(ext{near_step} * rq.d);
    const float w3 = std::min(rq.clear, max_w3);
    float dz = rq.s0 != 0 ? stored(std::abs(ext{rq.cz} - rq.zc)) : no_previous_gap;
    if (dz == 0.0f) dz = rq.gap;
    const float length = stored(std::min(dz, rq.gap) / (ext{t} + slope_floor));
    const float reach = stored(std::max(2.0 * ext{rq.clear}, ext{length}) + 2.0 * ext{rq.d});
    const ChainStart start = chain_start(pts, rq);

    const float to_current = plane_distance(start.ax, start.ay, rq.cx, rq.cy);
    const float alt_reach = stored(std::min(ext{reach} / 2.0, ext{rq.gapmax}));
    if (rq.side == 1 && rq.s0 != 0 && to_current < alt_reach) {
      int alt = alt_entry::from_start;
      if (to_current <= r)
        alt = alt_entry::direct;
      else if (!foot_on_polyline(pts, rq.s0, rq.s1, start.ax, start.ay) &&
               foot_on_polyline(pts, rq.k1, rq.k2, rq.cx, rq.cy))
        alt = alt_entry::from_current;
      if (planalt(rq.cx, rq.cy, rq.cz, start.ax, start.ay, rq.zc, alt_reach, stored(4.0 * ext{rq.d}), alt, w3, t))
        link = 0;
    }

    Ramp ramp;
    if (link == 1) {
      std::vector<FreePlace> places = free_places({.x = start.ax,
                                                   .y = start.ay,
                                                   .reach = reach,
                                                   .flat_level = rq.zc,
                                                   .flat_end = ext{rq.zc} - 1.0,
                                                   .section_top = rq.zc});
      ramp = walk_ramp(places, start, {rq.zc, rq.gap, t, length, rq.d, rq.clear});
      if (ramp.overflow) {
        t = stored(ext{steeper} * t);
        services::console_list({"Ramping angle too small !!"});
        services::console_list({"Changing angle for level", rq.zc});
        continue;
      }
    }

    const int unit = create_xyz_file(entry_file_name);
    if (link == 1)
      write_ramp(unit, ramp, pts, start, rq, t);
    else
      copy_alternative(unit, rq.zc);
    for (int k = start.first;; k += start.step) {
      chain_files::write_xyz(unit, {pts.px(k), pts.py(k), chain_height});
      if (k == start.last) break;
    }
    services::close_unit(unit);
    return link;
  }
}

void planexit(float cx, float cy, float cz, float gap, float tana, float d, float clear) {
  const float s = std::max(stored(2.0 * ext{tana}), min_exit_slope);
  const float reach = stored(ext{gap} / s + 2.0 * ext{d});
  const float step_limit = stored(ext{exit_step} * d);
  std::vector<FreePlace> places = free_places(
      {.x = cx, .y = cy, .reach = reach, .flat_level = cz, .flat_end = ext{cz} - 1.0, .section_top = cz});

  std::vector<RampPoint> exit;
  float wx = cx, wy = cy;
  float walked = 0.0f, over_ends = 0.0f;
  const float top = stored(ext{cz} + gap);
  const float ends_limit = std::min(clear, max_w3);
  for (;;) {
    const auto next = nearest_place(places, wx, wy, step_limit);
    if (!next || next->distance >= step_limit) break;
    FreePlace& place = places[next->index];
    walked = stored(ext{walked} + next->distance);
    if (place.kind == PlaceKind::section_end) over_ends = stored(ext{over_ends} + next->distance);
    const float z = std::min(stored(ext{s} * walked + cz), top);
    wx = place.x;
    wy = place.y;
    place.used = true;
    exit.push_back({wx, wy, z});
    if (over_ends > ends_limit || (over_ends != 0.0f && over_ends < walked) || z >= top) break;
  }

  const int unit = create_xyz_file(exit_file_name);
  const bool rising = std::abs(ext{walked} - over_ends) >= d;
  for (const RampPoint& p : exit) chain_files::write_xyz(unit, {p.x, p.y, rising ? p.z : cz});
  services::close_unit(unit);
}

}  // namespace levelpath
