#include "programs/levelcorners/corner_loop.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/polyline_reduction.h"
#include "geometry/sorting.h"
#include "programs/levelcorners/model_zsection.h"
#include "programs/levelcorners/point_geometry.h"
#include "programs/levelcorners/section_result.h"
#include "services/real_arithmetic.h"
#include "services/real_loop.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

constexpr float far_away = 1000000.0f;
// An end farther than this from every section feature has nothing to
// follow: the section does not pass through the corner.
constexpr float snap_limit = 0.03f;
// The ends of a corner shorter than this stay where the contour put them.
constexpr float least_snapped_corner = 0.015f;
// A corner shorter than this after snapping is probed between its own ends.
constexpr float least_probed_corner = 0.03f;
constexpr float first_position = 0.01f;
constexpr float uniform_step = 0.01f;
constexpr float end_margin = 0.001f;
// The probe reaches 1.5 d outside the corner and this much inside it.
constexpr float probe_inside = 0.2f;
// A crossing of two segments this far inside a circle of the section is
// covered by the circle and gives no kink.
constexpr float covered_by_arc = 0.02f;
// An arc nearer than the nearest segment by this much at a kink means the
// kink is not where the section turns.
constexpr float arc_before_kink = 0.01f;
constexpr float no_limit = 10000000.0f;
constexpr float least_radius = 0.01f;
constexpr float same_arc = 1.0e-5f;
constexpr float least_probe_square = 1.0e-5f;
constexpr float sharp_right_turn = 0.5f;

struct Segment {
  PlanePoint a, b;
};
struct Arc {
  PlanePoint c;
  float r;
};

// The features of the section that can shape this corner.
struct Features {
  std::vector<Segment> segments;
  std::vector<Arc> arcs;
};

struct Window {
  float xmin, xmax, ymin, ymax;
};

// The segments whose box meets the window, and the circles that come
// within d of the line AB, each circle once.
Features features_near(const SectionResult& section, const Window& w, PlanePoint a, PlanePoint b, float d) {
  Features f;
  for (const SectionSegment& s : section.segments) {
    if (std::min(s.x1, s.x2) > w.xmax || std::max(s.x1, s.x2) < w.xmin || std::min(s.y1, s.y2) > w.ymax ||
        std::max(s.y1, s.y2) < w.ymin)
      continue;
    f.segments.push_back({{s.x1, s.y1}, {s.x2, s.y2}});
  }
  for (const SectionArc& arc : section.arcs) {
    const PlanePoint c{arc.x, arc.y};
    if (ext{line_distance(c, a, b)} - arc.r > d || arc.r < least_radius) continue;
    const bool seen = std::any_of(f.arcs.begin(), f.arcs.end(), [&](const Arc& k) {
      return std::fabs(ext{k.c.x} - c.x) < same_arc && std::fabs(ext{k.c.y} - c.y) < same_arc &&
             std::fabs(ext{k.r} - arc.r) < same_arc;
    });
    if (!seen) f.arcs.push_back({c, arc.r});
  }
  return f;
}

// The section point nearest p: its foot on a segment or the point of a
// circle on the line to its centre; a later feature wins a tie. Nothing
// when no feature comes within snap_limit.
std::optional<PlanePoint> snapped(const Features& f, PlanePoint p) {
  float dmin = far_away;
  PlanePoint best;
  for (const Segment& s : f.segments) {
    const auto on = foot(p, s.a, s.b);
    if (!on) continue;
    const float e = distance(*on, p);
    if (e <= dmin) dmin = e, best = *on;
  }
  for (const Arc& arc : f.arcs) {
    const float e = stored(std::fabs(ext{distance(p, arc.c)} - arc.r));
    if (e <= dmin) dmin = e, best = divide(p, arc.c, stored(ext{e} / arc.r));
  }
  if (dmin > snap_limit) return std::nullopt;
  return best;
}

// The probe positions along AB and the kinks among them.
struct Positions {
  std::vector<float> t;
  std::vector<float> kinks;
  int nbase = 0;  // regular positions; 0 in uniform mode
};

Positions regular_positions(float lab) {
  Positions p;
  p.t = corner_positions(lab);
  p.nbase = static_cast<int>(p.t.size());
  return p;
}

// Every 0.01 along AB, at most uniform_position_limit of them.
void make_uniform(Positions& p, float lab) {
  p.t.clear();
  services::for_real_range(first_position, lab, uniform_step, [&](float v) {
    if (static_cast<int>(p.t.size()) >= uniform_position_limit) return false;
    p.t.push_back(v);
    return true;
  });
  p.nbase = 0;
  p.kinks.clear();
}

// Where two segments of the section cross in front of AB, the section
// turns: the foot of the crossing on AB is probed too. The list stops
// growing at its capacity less the two ends of the loop, so that the loop
// points stay within theirs.
void add_kinks(Positions& p, const Features& f, PlanePoint a, PlanePoint b, float w) {
  const auto& segs = f.segments;
  for (std::size_t i = 0; i < segs.size(); ++i)
    for (std::size_t j = i + 1; j < segs.size(); ++j) {
      const auto k = crossing(segs[i].a, segs[i].b, segs[j].a, segs[j].b);
      if (!k) continue;
      const auto on = foot(*k, a, b);
      if (!on || !(line_distance(*k, a, b) < w)) continue;
      const float t = distance(a, *on);
      if (poslist(static_cast<int>(p.t.size()), p.t, t)) continue;
      const bool covered = std::any_of(f.arcs.begin(), f.arcs.end(), [&](const Arc& arc) {
        return ext{distance(*k, arc.c)} < ext{arc.r} - covered_by_arc;
      });
      if (covered || static_cast<int>(p.t.size()) >= loop_point_capacity - 2) continue;
      p.t.push_back(t);
      p.kinks.push_back(t);
    }
}

// The nearest hit of the probe O2O1 with the circle, beyond lim ignored.
void arc_hits(const Arc& arc, PlanePoint o1, PlanePoint o2, PlanePoint pt, float lim, float& dmin,
              PlanePoint& best) {
  const ext ux = ext{o2.x} - o1.x, uy = ext{o2.y} - o1.y;
  const ext cx = ext{o1.x} - arc.c.x, cy = ext{o1.y} - arc.c.y;
  const float qa = stored(ux * ux + uy * uy);
  const float qb = stored(cx * ux + cy * uy);
  const float qc = stored(cx * cx + cy * cy - ext{arc.r} * arc.r);
  const float disc = stored(ext{qb} * qb - ext{qa} * qc);
  if (!(disc > 0.0f) || std::fabs(qa) < least_probe_square) return;
  const ext root = std::sqrt(ext{disc});
  for (const float tau : {stored((-ext{qb} + root) / qa), stored((-ext{qb} - root) / qa)}) {
    if (!(tau > 0.0f && tau < 1.0f)) continue;
    const PlanePoint k{stored(o1.x + tau * ux), stored(o1.y + tau * uy)};
    const float e = distance(pt, k);
    if (e < lim && e <= dmin) dmin = e, best = k;
  }
}

struct Corner {
  PlanePoint a, b;
  float lab;
  float d, w;
};

// Probes the section across AB at every position; false when an arc
// comes before the segments at a kink, so that the kinks do not describe
// the section and the corner must be probed uniformly.
bool probe(const Corner& c, const Features& f, const Positions& p, std::vector<PlanePoint>& loop) {
  loop.assign(1, c.a);
  for (float t : p.t) {
    if (std::fabs(ext{c.lab} - t) < end_margin) t = stored(ext{c.lab} - end_margin);
    const PlanePoint pt = divide(c.a, c.b, stored(ext{t} / (ext{c.lab} - t)));
    // The probe crosses AB at pt, from w outside the corner (to the left
    // of B to pt) to probe_inside inside it.
    PlanePoint o1, o2, unused;
    geometry::offseg(+1, c.b.x, c.b.y, pt.x, pt.y, c.w, unused.x, unused.y, o1.x, o1.y);
    geometry::offseg(-1, c.b.x, c.b.y, pt.x, pt.y, probe_inside, unused.x, unused.y, o2.x, o2.y);

    float dmin = far_away;
    PlanePoint hit;
    for (const Segment& s : f.segments) {
      const auto k = crossing(o2, o1, s.a, s.b);
      if (!k) continue;
      const float e = distance(pt, *k);
      if (e <= dmin) dmin = e, hit = *k;
    }
    const bool kink = iskink(static_cast<int>(p.kinks.size()), p.kinks, t);
    const float lim = kink ? stored(ext{dmin} - arc_before_kink) : no_limit;
    for (const Arc& arc : f.arcs) arc_hits(arc, o1, o2, pt, lim, dmin, hit);

    if (!(dmin < c.d)) continue;
    if (kink && p.nbase != 0 && dmin < lim) return false;
    // A hit inside the corner (across AB from the probe's outer end) adds
    // nothing to the loop.
    if (!crossing(o1, hit, c.a, c.b)) loop.push_back(hit);
  }
  return true;
}

void no_loop(PlanePoint q1, int& n, std::vector<float>& lx, std::vector<float>& ly) {
  n = 1;
  lx.assign(1, q1.x);
  ly.assign(1, q1.y);
}

}  // namespace

void cornloop(int mode3d, float s, float d, PlanePoint q1, PlanePoint q2, float zc, int& n, std::vector<float>& lx,
              std::vector<float>& ly) {
  no_loop(q1, n, lx, ly);
  Corner c{q1, q2, distance(q1, q2), d, stored(1.5f * ext{d})};
  const float m = std::max(d, 1.0f);
  const Window window{stored(ext{std::min(q1.x, q2.x)} - m), stored(ext{std::max(q1.x, q2.x)} + m),
                      stored(ext{std::min(q1.y, q2.y)} - m), stored(ext{std::max(q1.y, q2.y)} + m)};
  int nseg = 0, narc = 0;
  intzcut(zc, window.xmin, window.xmax, window.ymin, window.ymax, nseg, narc);
  const Features f = features_near(section_result(), window, c.a, c.b, d);

  const auto sa = snapped(f, c.a);
  if (!sa) return;
  if (c.lab > least_snapped_corner) c.a = *sa;
  const auto sb = snapped(f, c.b);
  if (!sb) return;
  if (c.lab > least_snapped_corner) c.b = *sb;
  c.lab = distance(c.a, c.b);
  if (c.lab < least_probed_corner) {
    c.a = q1;
    c.b = q2;
    c.lab = distance(q1, q2);
  }

  Positions p = regular_positions(c.lab);
  add_kinks(p, f, c.a, c.b, c.w);
  if (static_cast<int>(p.t.size()) == p.nbase)
    make_uniform(p, c.lab);
  else
    geometry::sortshl(static_cast<int>(p.t.size()), p.t);

  std::vector<PlanePoint> loop;
  while (!probe(c, f, p, loop)) make_uniform(p, c.lab);
  loop.push_back(c.b);

  const float tol = p.nbase != 0 || mode3d != 0 ? std::min(s, 0.01f) : std::min(s, 0.001f);
  std::vector<float> px, py, pz(loop.size(), 0.0f);
  for (const PlanePoint& q : loop) px.push_back(q.x), py.push_back(q.y);
  std::vector<float> rz;
  geometry::polyred(tol, static_cast<int>(loop.size()), px, py, pz, n, lx, ly, rz);
  if (loopbad(n, lx, ly)) {
    n = 1;
    lx.resize(1);
    ly.resize(1);
  }
}

std::vector<float> corner_positions(float lab) {
  std::vector<float> t{first_position};
  const float h = stored(0.1f * ext{lab});
  services::for_real_range(h, stored(ext{lab} - h), h, [&](float v) { t.push_back(v); });
  t.push_back(stored(ext{lab} - first_position));
  return t;
}

bool poslist(int n, std::span<const float> positions, float t) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(ext{t} - positions[static_cast<std::size_t>(i)]) < 0.002f) return true;
  return false;
}

bool iskink(int n, std::span<const float> kinks, float t) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(ext{t} - kinks[static_cast<std::size_t>(i)]) < 0.0001f) return true;
  return false;
}

bool loopbad(int n, std::span<const float> x, std::span<const float> y) {
  if (n <= 3) return false;
  const PlanePoints p(n, x, y);
  int sharp = 0;
  for (int i = 1; i <= n - 2; ++i) {
    const PlanePoint a{p.x(i), p.y(i)}, b{p.x(i + 1), p.y(i + 1)}, c{p.x(i + 2), p.y(i + 2)};
    if (area(a, b, c) < 0.0f && turn(a, b, c) > sharp_right_turn) ++sharp;
  }
  return sharp > 1;
}

}  // namespace levelcorners
