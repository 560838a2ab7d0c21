/*
 * Finds a way down between two heights over nearby free places and writes it as xyz records.
 * planalt creates the output file only once an entry is certain: at once for a direct entry,
 * otherwise after its walk at one level has come near enough to the target. linkcand then appends
 * to the same open unit; it writes nothing until its two walks are known to share a point, so a
 * caller can still put its own record there after a false return. The used flags in a list of
 * places carry the state of a walk.
 */
#include "programs/levelpath/alternative_entry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/space_geometry.h"
#include "programs/levelpath/entry_files.h"
#include "programs/levelpath/free_places.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using chain_files::XyzRecord;
using services::ext;
using services::stored;

constexpr float no_height = no_contact_height;  // no contact asked for
constexpr float step_factor = 0.37f;            // planalt's step, of r4
constexpr float step_limit = 1.9f;              // linkcand's farthest step, in steps
constexpr float free_length = 1.5f;             // of w3: no contact test up to that length
// Keeps the divisions finite when a polyline has no length or the ramp slope is zero.
constexpr float slope_floor = 1e-7f;
constexpr float no_best = 1000000.0f;

struct Point {
  float x, y;
  // Exact comparison is enough to find where two walks meet, because both copy their coordinates
  // unchanged from the same run-end records.
  bool operator==(const Point&) const = default;
};

void write_point(int unit, Point p, float z) { chain_files::write_xyz(unit, XyzRecord{p.x, p.y, z}); }

struct Walk {
  std::vector<Point> points;
  bool free = false;  // it ended where the widened tool stands no higher than zlow
};

// The greedy walk of one end of a link over its run ends. The first steps,
// up to 1.5 w3, are taken without a contact test: a place that close to
// the end is no way down.
Walk walk_link(std::vector<FreePlace>& places, Point from, float s, float w3, float zlow) {
  Walk walk;
  Point w = from;
  float length = 0.0f;
  const float far = stored(ext{step_limit} * s);
  const float untested = stored(ext{free_length} * w3);
  for (;;) {
    const auto next = nearest_place(places, w.x, w.y, s);
    if (!next || next->distance >= far) break;
    FreePlace& place = places[next->index];
    const Point p{place.x, place.y};
    // length still excludes the step being taken. With w3 = 1 and places 1 apart, it is 0, 1 and 2
    // on the first three steps, so the third place is the first one tested.
    const float zk = length <= untested ? no_height : widened_contact(p.x, p.y, w3);
    length = stored(ext{length} + next->distance);
    w = p;
    place.used = true;
    walk.points.push_back(w);
    // The place is already in the walk here, so a free place is also the walk's last point.
    if (zk <= zlow) {
      walk.free = true;
      break;
    }
  }
  return walk;
}

void add_run_end(std::vector<FreePlace>& list, Point end, float reach, const XyzRecord& r) {
  // Once the list is full, further ends are passed over, so file order decides which ones are
  // kept.
  if (list.size() >= max_free_places) return;
  const float distance = geometry::plane_distance(end.x, end.y, r.x, r.y);
  // A run end exactly at the link's own end is left out, as it would be a step of no length.
  if (distance > 0.0f && distance <= reach) list.push_back({r.x, r.y, PlaceKind::section_end});
}

}  // namespace

void rampprof(std::span<const float> x, std::span<const float> y, std::span<float> z, float zs, float zt) {
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  if (n == 0) return;
  float total = 0.0f;
  for (std::size_t i = 1; i < n; ++i)
    total = stored(ext{total} + geometry::plane_distance(x[i - 1], y[i - 1], x[i], y[i]));
  const float slope = stored(std::abs(ext{zs} - zt) / (ext{total} + slope_floor));
  const float top = std::max(zs, zt);
  const float bottom = std::min(zs, zt);
  // The last point gets the top height unconditionally, so a single point stands at the top.
  z[n - 1] = top;
  float back = 0.0f;
  for (std::size_t i = n - 1; i-- > 0;) {
    back = stored(ext{back} + geometry::plane_distance(x[i + 1], y[i + 1], x[i], y[i]));
    // Heights 5 and 2 over x = 0, 1, 3 give a slope of 1 and heights 2, 3, 5. The lower bound
    // keeps rounding from taking a point below the bottom.
    z[i] = std::max(stored(ext{top} - ext{back} * slope), bottom);
  }
}

bool linkcand(float sx, float sy, float zs, float tx, float ty, float zt, float s, float w3, int unit, float t) {
  const float a = stored(std::abs(ext{zs} - zt) / (ext{t} + slope_floor));
  // Heights 10 and 5 at slope 10 need 0.5 of plan length; with s = 1 and w3 = 1 the larger value,
  // 1, counts and the reach is 3.
  const float reach = stored(2.0 * ext{s} + std::max(a, w3));
  const Point start{sx, sy};
  const Point target{tx, ty};
  std::vector<FreePlace> near_start, near_target;
  for_each_xyz(run_ends_name, [&](const XyzRecord& r) {
    // One record may enter both lists, which is what lets the walks share a point. Each list has
    // its own used flags, so neither walk blocks the other.
    if (r.z <= zs) add_run_end(near_start, start, reach, r);
    if (r.z <= zt) add_run_end(near_target, target, reach, r);
    return true;
  });
  if (near_start.empty() || near_target.empty()) return false;

  const float zlow = std::min(zs, zt);
  const Walk from_start = walk_link(near_start, start, s, w3, zlow);
  const Walk from_target = walk_link(near_target, target, s, w3, zlow);
  if (from_start.points.empty() || from_target.points.empty()) return false;

  // The last shared point of the two walks, latest on both sides first.
  std::size_t ks = 0, kt = 0;
  bool shared = false;
  for (std::size_t i = from_start.points.size(); i-- > 0 && !shared;)
    for (std::size_t j = from_target.points.size(); j-- > 0;)
      if (from_start.points[i] == from_target.points[j]) {
        ks = i;
        kt = j;
        shared = true;
        break;
      }
  if (!shared) return false;

  // Points past the shared one are dropped from both walks. The shared point itself is written
  // twice, here at zs and again as the first record of the target's half.
  for (std::size_t i = 0; i <= ks; ++i) write_point(unit, from_start.points[i], zs);
  const std::size_t n = kt + 1;
  std::vector<float> x(n), y(n), z(n, zt);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = from_target.points[j].x;
    y[j] = from_target.points[j].y;
  }
  // One free walk is not enough: unless both ended free, the heights preset to zt are replaced by
  // the ramp.
  if (!(from_start.free && from_target.free)) rampprof(x, y, z, zs, zt);
  for (std::size_t j = n; j-- > 0;) write_point(unit, from_target.points[j], z[j]);
  return true;
}

bool planalt(float cx, float cy, float cz, float ax, float ay, float zc, float reach, float r4, int alt, float w3,
             float t) {
  if (cz <= zc) return false;
  const Point current{cx, cy};
  const Point start{ax, ay};
  const float s = stored(ext{step_factor} * r4);

  if (alt == alt_entry::direct) {
    const int unit = create_xyz_file(alternative_file_name);
    if (!linkcand(cx, cy, cz, ax, ay, zc, s, w3, unit, t)) write_point(unit, start, cz);
    services::close_unit(unit);
    return true;
  }

  const bool from_start = alt == alt_entry::from_start;
  const Point centre = from_start ? start : current;
  const float level = from_start ? zc : cz;
  std::vector<FreePlace> places = free_places({.x = centre.x,
                                               .y = centre.y,
                                               .reach = reach,
                                               .flat_level = level,
                                               .flat_end = ext{std::min(cz, zc)} - 1.0,
                                               .section_top = level});

  // Walk at the one level until the target is within a step. Once the walk
  // has stepped onto a run end it may not go back onto the flat samples.
  const Point target = from_start ? current : start;
  Point w = centre;
  std::vector<Point> walk;
  float best = no_best;
  std::size_t best_at = 0;
  do {
    const auto next = nearest_place(places, w.x, w.y, s);
    if (!next) break;
    FreePlace& place = places[next->index];
    if (place.kind == PlaceKind::section_end)
      for (FreePlace& p : places)
        if (p.kind == PlaceKind::flat_sample) p.used = true;
    w = {place.x, place.y};
    place.used = true;
    walk.push_back(w);
    const float to_target = geometry::plane_distance(w.x, w.y, target.x, target.y);
    // On a tie the later point wins, so the walk is kept as far as it can be.
    if (to_target <= best) {
      best = to_target;
      best_at = walk.size();
    }
  } while (best >= s);
  // With r4 = 4 a walk ending 3.5 away passes and one ending 4 away fails. A nonzero best_at also
  // guarantees that walk.back() below has a point.
  if (!(best < r4 && best_at != 0)) return false;
  walk.resize(best_at);

  const int unit = create_xyz_file(alternative_file_name);
  if (from_start) {
    const Point end = walk.back();
    write_point(unit, end, cz);
    // The result can be ignored: without a link the next record is this same point at zc, a
    // straight move down.
    linkcand(cx, cy, cz, end.x, end.y, zc, s, w3, unit, t);
    for (std::size_t i = walk.size(); i-- > 0;) write_point(unit, walk[i], zc);
    services::close_unit(unit);
    return true;
  }
  for (const Point& p : walk) write_point(unit, p, cz);
  const Point end = walk.back();
  if (!linkcand(end.x, end.y, cz, ax, ay, zc, s, w3, unit, t)) write_point(unit, start, cz);
  services::close_unit(unit);
  return true;
}

}  // namespace levelpath
