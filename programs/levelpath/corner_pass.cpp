/*
 * Writes the contours as path records and puts back corners that a short segment cuts off.
 * corner_pass goes through the tables from index 1 to nch and hands each contour to cornpass,
 * which writes its points at constant height and offers short segments with their two neighbours
 * to cornpt. A corner found there is added only where the contact heights from calvalz stay at or
 * below the chain and show that the part changes height or lies well below.
 */
#include "programs/levelpath/corner_pass.h"

#include <algorithm>
#include <cmath>

#include "facets/facet_base.h"
#include "facets/move_kind.h"
#include "facets/tool_contact.h"
#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "programs/chain_files/path_record.h"
#include "programs/levelpath/console_texts.h"
#include "services/console.h"
#include "services/message_texts.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;
namespace move_kind = facets::move_kind;

constexpr float contact_offset = -0.07f;
constexpr float short_factor = 1.5f;    // a segment shorter than 1.5 d, a corner nearer than that
constexpr float min_segment = 0.001f;
constexpr float height_step = 0.02f;    // contact heights this close need no corner...
constexpr float height_drop = 0.5f;     // ...unless the part lies this far below the chain
constexpr float min_turn = 1.0f;        // radians, both turns together
constexpr float min_single_turn = 0.05f;
constexpr float parallel_limit = 0.00001f;
constexpr int corner_text = 139;

float turn_angle(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  float a = 0.0f;
  geometry::angvec(ax, ay, 0.0f, bx, by, 0.0f, cx, cy, 0.0f, dx, dy, 0.0f, a);
  return a;
}

bool on_segment(float px, float py, float ax, float ay, float bx, float by, float& fx, float& fy) {
  int flag = 0;
  float fz = 0.0f;
  geometry::footseg(flag, px, py, 0.0f, ax, ay, 0.0f, bx, by, 0.0f, fx, fy, fz);
  return flag == 1;
}

void write_point(int unit, float x, float y, float z, std::int32_t kind) {
  chain_files::write_path_record(unit, {x, y, z, kind, 1});
}

}  // namespace

Corner cornpt(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  Corner c;
  float a = 0.0f;
  // Both turns counter-clockwise or straight.
  geometry::triarea(x1, y1, x2, y2, x3, y3, a);
  if (a < 0.0f) return c;
  geometry::triarea(x2, y2, x3, y3, x4, y4, a);
  if (a < 0.0f) return c;
  const float a1 = turn_angle(x1, y1, x2, y2, x2, y2, x3, y3);
  const float a2 = turn_angle(x2, y2, x3, y3, x3, y3, x4, y4);
  if (ext{a1} + a2 < min_turn || std::min(a1, a2) < min_single_turn) return c;
  // Cross product of the two outer directions, near zero when they are parallel. For (0,0), (8,0),
  // (10,2), (10,10) it is -64, t is 1.25 and the corner is (10,0), 1.41 from the short segment.
  const float den = stored((ext{y3} - y4) * (ext{x2} - x1) - (ext{x3} - x4) * (ext{y2} - y1));
  if (std::fabs(den) < parallel_limit) return c;
  // The meeting point P1 + t (P2 - P1) of the two lines; t within the
  // segment P1P2 would cut the corner off instead of restoring it.
  const float t = stored(((ext{x4} - x1) * (ext{y3} - y4) - (ext{x3} - x4) * (ext{y4} - y1)) / den);
  if (t >= 0.0f && t <= 1.0f) return c;
  const float cx = stored(ext{x1} + ext{t} * (ext{x2} - x1));
  const float cy = stored(ext{y1} + ext{t} * (ext{y2} - y1));
  float fx = 0.0f, fy = 0.0f;
  // The foot of the corner must lie on the short segment and on neither neighbour. The short
  // segment is tested last because its foot stays in fx, fy for the distance below.
  if (on_segment(cx, cy, x1, y1, x2, y2, fx, fy) || on_segment(cx, cy, x3, y3, x4, y4, fx, fy) ||
      !on_segment(cx, cy, x2, y2, x3, y3, fx, fy)) {
    c.x = 99999.0f;
    return c;
  }
  c.x = cx;
  c.y = cy;
  c.dist = geometry::plane_distance(cx, cy, fx, fy);
  return c;
}

void cornpass(int unit, const PassTables& t, int k1, int k2, float z, float d) {
  facets::setfactol(corner_facet_tolerance);
  const bool closed = t.x[k2] == t.x[k1] && t.y[k2] == t.y[k1];
  const ext short_length = ext{short_factor} * d;
  write_point(unit, t.x[k1], t.y[k1], z, move_kind::clearance);
  for (int k = k1; k < k2; ++k) {
    // The point goes out before its segment is examined, so an added corner falls between points k
    // and k + 1.
    write_point(unit, t.x[k], t.y[k], z, move_kind::cut);
    // In an open contour the first and last segments lack a neighbour on one side.
    if (!closed && (k == k1 || k == k2 - 1)) continue;
    const float dd = geometry::plane_distance(t.x[k], t.y[k], t.x[k + 1], t.y[k + 1]);
    if (!(dd > min_segment && dd < short_length)) continue;
    // A closed contour repeats its first point at k2, so the wrap skips it: with k1 = 1 and k2 =
    // 5, the segment at 1 has point 4 before it and the segment at 4 has point 2 after it.
    const int p = k == k1 ? k2 - 1 : k - 1;
    const int n = k == k2 - 1 ? k1 + 1 : k + 2;
    const Corner c = cornpt(t.x[p], t.y[p], t.x[k], t.y[k], t.x[k + 1], t.y[k + 1], t.x[n], t.y[n]);
    if (!c.found() || !(c.dist < short_length)) continue;
    float zc = 0.0f;
    int err = 0;
    facets::calvalz(c.x, c.y, contact_offset, zc, err);
    // A contact height above z means the tool would meet the part at the corner, so the point is
    // left out.
    if (err != 0 || zc > z) continue;
    // Should the middle query overflow, its height counts as that of the corner.
    float zm = zc;
    facets::calvalz(stored((ext{t.x[k]} + t.x[k + 1]) / 2.0f), stored((ext{t.y[k]} + t.y[k + 1]) / 2.0f),
                    contact_offset, zm, err);
    // With z = 10, heights of 9.8 at the corner and 9.79 at the middle add nothing; 9.4 at the
    // corner lies 0.6 below the chain and adds the point.
    if (std::fabs(ext{zc} - zm) > height_step || std::fabs(ext{zc} - z) > height_drop)
      write_point(unit, c.x, c.y, z, move_kind::cut);
  }
  write_point(unit, t.x[k2], t.y[k2], z, move_kind::cut);
}

void corner_pass(int unit, const PassTables& t, const PathSettings& s) {
  services::console_list({"       "});
  services::console_list({services::console_text(corner_text)});
  services::console_list({"    "});
  if (t.nch > 0) services::progress_bar(t.nch, 0);
  for (int c = 1; c <= t.nch; ++c) {
    cornpass(unit, t, t.first[c], t.last[c], t.z[c], s.d);
    services::progress_bar(t.nch, c);
  }
}

}  // namespace levelpath
