/*
 * Leads the tool to the first point of a run and hands each point to the sink in path order. An
 * approach tries its entry strategies in turn, then either comes down from the safe Z or links
 * from the remembered end of the previous run, and last writes the entry points. The section, the
 * remembered end and the pass flags steer that choice, so they must be current before the call. A
 * link uses up the remembered end.
 */
#include "programs/upfinish/upward_moves.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "facets/tool_contact.h"
#include "facets/tool_profile.h"
#include "geometry/space_geometry.h"
#include "services/program_stop.h"
#include "services/real_arithmetic.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"

namespace upfinish {
namespace {

using services::ext;
using services::stored;
namespace move_kind = facets::move_kind;

constexpr float untouched = -99900.0f;  // a profile sample below it touches nothing
constexpr float far_link = 500.0f;      // a longer link passes at the safe Z

[[noreturn]] void query_overflow() {
  services::trtmsg("PROBLEME AVEC CALVALZ");
  services::program_stop();
}

}  // namespace

// For r = 50 the cosine is 0.999 and the angle about 5.1 degrees, which gives 5; for r = 20 it is
// about 8.1, lowered past 7 to 6. The clamp keeps acos defined for radii below 0.025, whose cosine
// would fall under -1. A divisor of 90 lets the loop in arc_entry meet its end angle exactly.
int arc_step(float r) {
  if (r == 0.0f) return 0;
  const ext cosine = std::clamp(1.0 - 0.05f / ext{r}, -1.0, 1.0);
  int a = services::real_to_int(2.0 * std::acos(cosine) * 180.0 / ext{program_pi});
  // Radii above about 1300 give no whole degree; the finest step is one.
  a = std::max(a, 1);
  while (90 % a != 0) --a;
  return std::min(a, 18);
}

float profmax(const std::vector<Vec3>& pts) {
  float zmax = -1e8f;
  for (std::size_t k = 0; k + 1 < pts.size(); ++k) zmax = std::max(zmax, pts[k][2]);
  return zmax;
}

float interp(float zj, float zprev, float yj, float yprev, float zb) {
  ext dz = ext{zj} - zprev;
  // A flat or falling segment also gets the rise 0.0001, so the divisor is never zero.
  if (dz < 0.00001f) dz = 0.0001f;
  return stored((ext{zb} - zprev) * (ext{yj} - yprev) / dz + yprev);
}

// The arc step is fixed here. A later change of settings.arc_radius moves the arc but keeps the
// step, and a step of 0, from a radius of 0, would keep the arc loop from advancing.
UpwardMoves::UpwardMoves(const MoveSettings& s, Sink sink)
    : settings(s), kind(move_kind::clearance), sink_(std::move(sink)), arc_step_(arc_step(s.arc_radius)) {}

void UpwardMoves::put(float x, float y, float z, int k) {
  wrote_any_ = true;
  sink_(x, y, z, k);
}

void UpwardMoves::write(float y, float z) { put(section, y, z, kind); }

// Every contact query stops the run when its sample list overflows: a
// height that was never computed must not become a move.
float UpwardMoves::contact(float y, float dr) const {
  float z = facets::no_contact;
  int err = 0;
  if (settings.direction == 1)
    facets::calvalz(y, section, dr, z, err);
  else
    facets::calvalz(section, y, dr, z, err);
  if (err != 0) query_overflow();
  return z;
}

std::vector<Vec3> UpwardMoves::profile(float x1, float y1, float x2, float y2, float dr, float step) const {
  std::vector<Vec3> pts;
  if (settings.direction == 1)
    facets::zprofile(y1, x1, y2, x2, dr, step, pts);
  else
    facets::zprofile(x1, y1, x2, y2, dr, step, pts);
  return pts;
}

// For direction 1 profile() passes its ends as (y, X), so the along coordinate comes first in the
// samples.
float UpwardMoves::along(const Vec3& sample) const { return settings.direction == 1 ? sample[0] : sample[1]; }

bool UpwardMoves::vertical_entry(float y, float z, int side, std::vector<Entry>& entries) const {
  const ext length = std::max(2.0 * settings.rmax, 5.0);
  const float end = stored(side == 1 ? y - length : y + length);
  const std::vector<Vec3> pts = profile(section, y, section, end, 0.0f, 1.0f);
  for (std::size_t k = 1; k < pts.size(); ++k) {
    if (pts[k][2] < untouched) {
      // Two samples of extra distance, held to the last sample when the profile ends sooner.
      entries.push_back({along(pts[std::min(k + 2, pts.size() - 1)]), z});
      return true;
    }
  }
  return false;
}

bool UpwardMoves::side_entry(float y, float z, int side, std::vector<Entry>& entries) const {
  const ext length = std::max(2.0 * settings.rmax + settings.clearance, 5.0);
  const float end = stored(side == 1 ? y - length : y + length);
  const std::vector<Vec3> pts = profile(section, y, section, end, settings.clearance, 1.0f);
  for (std::size_t k = 1; k < pts.size(); ++k) {
    if (!(pts[k][2] < z)) continue;
    const float start = along(pts[k]);
    // Only the first sample lower than z is tried. The way back to y, now without clearance, may
    // rise at most 0.1 above z; profmax leaves out the target's own sample.
    if (ext{z} + 0.1f < profmax(profile(section, start, section, y, 0.0f, 1.0f))) return false;
    entries.push_back({start, z});
    return true;
  }
  return false;
}

// The circle's centre lies r above the point, so -90 degrees is the point itself and is left out
// for the caller to write. Side 1 starts at y - r, the other at y + r; a collision on the first
// side switches to the opposite one, with the entries cleared.
bool UpwardMoves::arc_entry(float y, float z, int side, std::vector<Entry>& entries) const {
  const ext r = settings.arc_radius;
  for (int attempt = 0; attempt < 2; ++attempt, side = side == 1 ? 0 : 1) {
    entries.clear();
    bool collides = false;
    for (int t = side == 1 ? -180 : 0; side == 1 ? t < -90 : t > -90; t += side == 1 ? arc_step_ : -arc_step_) {
      const ext angle = t * ext{program_pi} / 180.0;
      const float ya = stored(y + r * std::cos(angle));
      float za = stored(z + r + r * std::sin(angle));
      const float zc = contact(ya, 0.0f);
      // With the arc at 3.0, a contact at 3.8 lifts the point to 3.8, while one at 4.2 counts as a
      // collision.
      if (ext{zc} - za > 1.0) {
        collides = true;
        break;
      }
      za = std::max(za, zc);
      entries.push_back({ya, za});
    }
    if (!collides) return true;
  }
  entries.clear();
  return false;
}

void UpwardMoves::approach(float y, float z, int side) {
  std::vector<Entry> entries;
  const bool found = (settings.vertical && vertical_entry(y, z, side, entries)) || side_entry(y, z, side, entries) ||
                     (settings.arc_radius != 0.0f && arc_entry(y, z, side, entries));
  if (!found) entries.assign(1, {y, stored(ext{z} + 3.0f)});

  const Entry& start = entries.front();
  // The path's first approach comes down from the safe Z, in whichever
  // pass it falls; without the tool's safe Z there is no height to come
  // down from.
  if (!entered && settings.tool_safe_z) {
    const float zc = contact(start.y, settings.clearance);
    put(section, start.y, settings.safe_z, move_kind::clearance);
    // With a start at 3.0, a clearance of 1.0 and a contact height of 12.0, the clearance move
    // stops at 12.0; the rest of the way down is an approach move.
    put(section, start.y, std::max(stored(ext{start.z} + settings.clearance), zc), move_kind::clearance);
    kind = move_kind::approach;
  } else if (has_last()) {
    PathPoint from = last;
    if (first_point) from.z = settings.safe_z;  // the second pass starts from above the part
    link(from, start.y, start.z);
  }
  first_point = false;
  entered = true;
  // A link may have left the clearance kind. A single entry point is still an approach move,
  // whereas the first point of an arc keeps the kind it finds.
  if (entries.size() == 1) kind = move_kind::approach;
  write(start.y, start.z);
  kind = move_kind::approach;
  for (std::size_t k = 1; k < entries.size(); ++k) write(entries[k].y, entries[k].z);
}

void UpwardMoves::link(const PathPoint& from, float ys, float zs) {
  const float safe_z = settings.safe_z;
  const ext cl = settings.clearance;
  kind = move_kind::clearance;
  float d = 0.0f;
  geometry::dist3d(from.x, from.y, 0.0f, section, ys, 0.0f, d);
  float over = safe_z;
  float down = 0.0f;
  if (d < far_link) {
    const float step = settings.rmax < 5.0f ? 2.0f : 5.0f;
    const std::vector<Vec3> pts = profile(from.x, from.y, section, ys, settings.clearance, step);
    if (pts.empty()) query_overflow();
    const float m = profmax(pts);
    const float ha = std::min(stored(from.z + cl + 1.0), safe_z);
    const float hb = std::min(stored(zs + cl + 1.0), safe_z);
    const float hm = std::min(m, safe_z);
    const float hmax = std::max(ha, hb);
    // Level with the target, the link passes just above its start; coming
    // down onto it, above the higher end.
    const bool level = ext{from.z} - zs < 0.1f;
    // A start lower than the target also counts as level. With a clearance of 2, a link from 5 to
    // 5 passes at 8 and comes down to 7; from 9 to 5 it passes at 12 and comes down to 8.
    over = level ? hb : ha;
    down = level ? stored(ext{hb} - 1.0) : hb;
    if (zs < m) {
      const float zc = contact(ys, settings.clearance);
      const float zc1 = std::min(zc, safe_z);
      const float zc2 = std::min(stored(ext{zc} + cl), safe_z);
      if (zs >= zc) {
        // With m = 23 and both ends needing only 8, the link passes at 23 but still comes down to
        // 8.
        if (m > hmax) over = hm, down = hb;
      } else if (zc <= m) {
        if (m > hmax) over = hm, down = zc1, kind = move_kind::approach;
      } else if (zc > hmax) {
        over = zc2, down = zc1, kind = move_kind::approach;
      }
    }
  } else {
    const float zc = contact(ys, settings.clearance);
    if (zs >= zc) {
      down = stored(zs + cl);
    } else {
      down = std::min(zc, safe_z);
      kind = move_kind::approach;
    }
  }
  put(from.x, from.y, over, move_kind::clearance);
  put(section, ys, over, move_kind::clearance);
  put(section, ys, down, move_kind::clearance);
  // Forgetting the end makes has_last() false until the next remember(). It comes last because
  // `from` may refer to `last` itself.
  last = {};
}

}  // namespace upfinish
