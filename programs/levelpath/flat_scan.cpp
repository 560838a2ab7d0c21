/*
 * Covers a contoured area with scan strokes by the even-odd rule: a scan line's crossings with the
 * contours are sorted and paired, and each pair spans a stretch inside the region. That stretch is
 * then cut back to the parts at least the tool radius away from the contour segments. Lines x =
 * constant fill the stroke table first, and the number they leave there steers the lines y =
 * constant and tells the linking step where the second group starts. The table is bounded, so an
 * overflow throws all strokes away and repeats both directions at a wider spacing.
 */
#include "programs/levelpath/flat_scan.h"

#include <algorithm>
#include <cmath>

#include "geometry/circle_geometry.h"
#include "geometry/marker.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/sorting.h"
#include "services/real_arithmetic.h"
#include "services/real_loop.h"
#include "services/run_frame.h"

namespace levelpath {
namespace {

using geometry::is_marker;
using services::ext;
using services::stored;

// lineint: a vertex this close to the line moves the line by the shift.
constexpr float vertex_clearance = 0.0001f;
// Ten times the vertex clearance, so a line moved off a vertex ends at least 0.0009 away from it
// and no longer counts as touching it.
constexpr float line_shift = 0.001f;

// segtrim
constexpr float axis_tolerance = 0.0001f;
constexpr float shortest_segment = 0.00001f;
constexpr float narrowest_block = 0.05f;
constexpr float same_breakpoint = 0.00001f;
constexpr float probe_offset = 0.001f;

// flatscan
constexpr float box_start = 10000000.0f;
constexpr float first_cap = 2.0f;
constexpr float cap_growth = 1.0f;
constexpr float spacing_share = 0.01f;
constexpr float least_spacing = 0.2f;
constexpr float spacing_per_radius = 0.25f;
// Two points make a piece, so at most 500 pieces of one stretch become strokes.
constexpr int trim_capacity = 1000;  // points of one segtrim result that are used
constexpr float band_spacings = 5.0f;

// The crossings of the line placed at `line`, stored at v; false when
// their count is odd.
bool cut_line(const geometry::PointsView& p, int dir, float v, float line, float lo, float hi,
              geometry::PlanePoints& out) {
  out.clear();
  const auto across = [dir](float px, float py) { return dir == 1 ? px : py; };
  for (int j = 1; j < p.n; ++j) {
    if (is_marker(p.px(j)) || is_marker(p.px(j + 1))) continue;
    // The shift is taken from v, not from the current line, so several vertices near the line do
    // not add up. Once moved, the line stays moved for the remaining segments. For v = 0 and a
    // vertex at x = 0 the cut is made at 0.001, but the crossing is still stored at 0.
    if (std::fabs(ext{across(p.px(j), p.py(j))} - line) <= vertex_clearance ||
        std::fabs(ext{across(p.px(j + 1), p.py(j + 1))} - line) <= vertex_clearance)
      line = stored(ext{v} + line_shift);
    const float lx1 = dir == 1 ? line : lo, ly1 = dir == 1 ? lo : line;
    const float lx2 = dir == 1 ? line : hi, ly2 = dir == 1 ? hi : line;
    int flag = 0;
    float xi = 0.0f, yi = 0.0f;
    geometry::interseg(flag, lx1, ly1, lx2, ly2, p.px(j), p.py(j), p.px(j + 1), p.py(j + 1), xi, yi);
    if (flag == 1) {
      if (dir == 1)
        out.push(v, yi);
      else
        out.push(xi, v);
    }
  }
  // Zero crossings count as even, so a line that misses the region is not tried again.
  return out.count() % 2 == 0;
}

struct Interval {
  float lo, hi;
};

// Both comparisons are strict: a probe exactly on the edge of a band is free.
bool blocked(const std::vector<Interval>& intervals, float probe) {
  return std::any_of(intervals.begin(), intervals.end(),
                     [probe](const Interval& b) { return b.lo < probe && probe < b.hi; });
}

// The strokes of one scan line; false when the table is full.
bool scan_line(const geometry::PointsView& p, int dir, float v, float lo, float hi, float r, float ext_length,
               std::vector<Stroke>& strokes) {
  int count = 0;
  std::vector<float> xi, yi;
  lineint(p.n, p.x, p.y, dir, v, lo, hi, count, xi, yi);
  if (count == 0) return true;
  std::vector<float>& along = dir == 1 ? yi : xi;
  geometry::sortins(count, along);
  // With sides at 0 and 25 and an island from 10 to 15, the sorted crossings 0, 10, 15, 25 give
  // the stretches 0 to 10 and 15 to 25. The pairing needs the even count that lineint ensures; one
  // stray crossing would swap inside and outside.
  for (std::size_t c = 0; c + 1 < static_cast<std::size_t>(count); c += 2) {
    const float x1 = dir == 1 ? v : along[c], y1 = dir == 1 ? along[c] : v;
    const float x2 = dir == 1 ? v : along[c + 1], y2 = dir == 1 ? along[c + 1] : v;
    int parts = 0;
    std::vector<float> tx, ty;
    segtrim(p.n, p.x, p.y, x1, y1, x2, y2, r, ext_length, parts, tx, ty);
    parts = std::min(parts, trim_capacity);
    for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(parts); k += 2) {
      // Tested before the push, so exactly stroke_capacity strokes still fit and only one more
      // reports a full table.
      if (static_cast<int>(strokes.size()) >= stroke_capacity) return false;
      strokes.push_back({tx[k], ty[k], tx[k + 1], ty[k + 1]});
    }
  }
  return true;
}

}  // namespace

void lineint(int n, std::span<const float> x, std::span<const float> y, int dir, float v, float lo, float hi,
             int& count, std::vector<float>& xi, std::vector<float>& yi) {
  const geometry::PointsView p(n, x, y);
  geometry::PlanePoints found;
  if (!cut_line(p, dir, v, v, lo, hi, found) && !cut_line(p, dir, v, stored(ext{v} + line_shift), lo, hi, found))
    found.clear();
  std::move(found).give(count, xi, yi);
}

void segtrim(int n, std::span<const float> x, std::span<const float> y, float x1, float y1, float x2, float y2, float r,
             float ext_length, int& count, std::vector<float>& xo, std::vector<float>& yo) {
  count = 0;
  xo.clear();
  yo.clear();
  const bool vertical = std::fabs(ext{x1} - x2) < axis_tolerance;
  if (!vertical && std::fabs(ext{y1} - y2) >= axis_tolerance) return;
  const geometry::PointsView p(n, x, y);

  // Coordinates along the line and the line's place across it; the test
  // line keeps P1's place at both ends, as the bands are cut exactly
  // parallel to an axis.
  const float s1 = vertical ? y1 : x1, s2 = vertical ? y2 : x2;
  const float place = vertical ? x1 : y1;
  // A band around a contour at the segment's end reaches r beyond that end. The longer line meets
  // both edges of it, so the interval also covers the end itself.
  const float t1 = stored(ext{std::min(s1, s2)} - ext_length), t2 = stored(ext{std::max(s1, s2)} + ext_length);
  const float lx1 = vertical ? place : t1, ly1 = vertical ? t1 : place;
  const float lx2 = vertical ? place : t2, ly2 = vertical ? t2 : place;

  std::vector<Interval> intervals;
  std::vector<float> cx, cy;
  for (int j = 1; j < p.n; ++j) {
    const float ax = p.px(j), ay = p.py(j), bx = p.px(j + 1), by = p.py(j + 1);
    if (is_marker(ax) || is_marker(bx)) continue;
    if (std::fabs(ext{ax} - bx) <= shortest_segment && std::fabs(ext{ay} - by) <= shortest_segment) continue;
    const float low = vertical ? std::min(ax, bx) : std::min(ay, by);
    const float high = vertical ? std::max(ax, bx) : std::max(ay, by);
    // Strict on both sides, so a line exactly r from a side is not blocked by it: with a side at x
    // = 0 and r = 2, place 2 is skipped here while 1.75 goes on to the cut.
    if (!(ext{low} - r < place && place < ext{high} + r)) continue;
    int hits = 0;
    geometry::capsint(r, lx1, ly1, lx2, ly2, ax, ay, bx, by, hits, cx, cy);
    if (hits == 0) continue;
    const std::vector<float>& along = vertical ? cy : cx;
    const auto [first, last] = std::minmax_element(along.begin(), along.begin() + hits);
    // A single hit or a grazing cut gives almost no length and must not split a free run.
    if (ext{*last} - *first > narrowest_block) intervals.push_back({*first, *last});
  }
  if (intervals.empty()) return;

  std::vector<float> breaks = {s1, s2};
  const float smin = std::min(s1, s2), smax = std::max(s1, s2);
  for (const Interval& b : intervals)
    for (float e : {b.lo, b.hi})
      if (smin < e && e < smax) breaks.push_back(e);
  geometry::sortins(static_cast<int>(breaks.size()), breaks);

  geometry::PlanePoints runs;
  const auto emit = [&](float s) {
    if (vertical)
      runs.push(place, s);
    else
      runs.push(s, place);
  };
  // Each breakpoint is probed just before and just after, and a free run is written when a blocked
  // probe ends it. For x = 5 in a square of 25 with r = 2, the bands -2 to 2 and 23 to 27 give the
  // breaks 0, 2, 23, 25; the run opens at 2.001, was last free at 22.999 and is written at 23.001.
  bool open = false;
  float first = 0.0f, last = 0.0f;
  for (std::size_t b = 0; b < breaks.size(); ++b) {
    if (b > 0 && std::fabs(ext{breaks[b]} - breaks[b - 1]) <= same_breakpoint) continue;
    for (const float probe : {stored(ext{breaks[b]} - probe_offset), stored(ext{breaks[b]} + probe_offset)}) {
      if (blocked(intervals, probe)) {
        if (open) {
          emit(first);
          emit(last);
        }
        open = false;
      } else {
        if (!open) first = probe;
        open = true;
        last = probe;
      }
    }
  }
  std::move(runs).give(count, xo, yo);
}

void bandtest(int k, std::span<const Stroke> strokes, float v, float a, int& flag) {
  flag = 0;
  // Only the y range of a stroke counts, not its x. With a = 1, a stroke from y = 10 to 20 admits
  // v between 5 and 25, both ends excluded.
  const ext reach = ext{band_spacings} * a;
  for (std::size_t i = 0; i < strokes.size() && static_cast<int>(i) < k; ++i)
    if (ext{strokes[i].y1} - reach < v && v < ext{strokes[i].y2} + reach) {
      flag = 1;
      return;
    }
}

void flatscan(int n, std::span<const float> x, std::span<const float> y, float r, float& a, int& count,
              std::vector<float>& xo, std::vector<float>& yo) {
  count = 0;
  xo.clear();
  yo.clear();
  const geometry::PointsView p(n, x, y);
  float xmin = box_start, ymin = box_start, xmax = -box_start, ymax = -box_start;
  for (int j = 1; j <= p.n; ++j) {
    // A marker's coordinates would otherwise stretch the box and with it the spacing.
    if (is_marker(p.px(j))) continue;
    xmin = std::min(xmin, p.px(j));
    xmax = std::max(xmax, p.px(j));
    ymin = std::min(ymin, p.py(j));
    ymax = std::max(ymax, p.py(j));
  }
  const float dx = stored(ext{xmax} - xmin), dy = stored(ext{ymax} - ymin);
  const float extent = std::max(dx, dy);

  std::vector<Stroke> strokes;
  int k1 = 0;
  float cap = first_cap;
  float spacing_before = -1.0f;
  for (;;) {
    a = std::min(stored(ext{spacing_share} * extent), cap);
    a = std::max(a, least_spacing);
    // Applied last, so a small tool may go below least_spacing: r = 0.4 gives 0.1.
    a = std::min(a, stored(ext{r} * spacing_per_radius));
    // A wider cap helps only while it widens the spacing; the same
    // spacing would fill the table again and again.
    if (a == spacing_before)
      services::fatal("flatscan", "more than % scan strokes at the widest spacing", {stroke_capacity});
    spacing_before = a;
    strokes.clear();

    bool full = false;
    // The tool centre cannot come nearer than r to the box, so the lines start there, with one
    // spacing to spare on both sides. Returning false ends the range once the table is full.
    services::for_real_range(stored(ext{xmin} + r - a), stored(ext{xmax} - r + a), a, [&](float v) {
      full = !scan_line(p, 1, v, stored(ext{ymin} - a), stored(ext{ymax} + a), r, extent, strokes);
      return !full;
    });
    // Must be taken before the second direction adds its strokes, since bandtest and midlink both
    // rely on it as the boundary between the two groups.
    k1 = static_cast<int>(strokes.size());
    if (!full && k1 == 0 && !(ext{4.0f} * a >= ext{dx} - ext{2.0f} * r)) return;
    if (!full)
      services::for_real_range(stored(ext{ymin} + r - a), stored(ext{ymax} - r + a), a, [&](float v) {
        // Without strokes from the first direction there is nothing to be near, so every line y =
        // constant is scanned.
        if (k1 > 0) {
          int near = 0;
          bandtest(k1, strokes, v, a, near);
          if (near == 0) return true;
        }
        full = !scan_line(p, 2, v, stored(ext{xmin} - a), stored(ext{xmax} + a), r, extent, strokes);
        return !full;
      });
    if (!full) break;
    // A square of 12000 with r = 16 needs about 6000 lines each way at spacing 2, too many for the
    // table; at 3 it needs about 8000 in all, which fit.
    cap = stored(ext{cap} + cap_growth);
  }
  if (!strokes.empty()) midlink(strokes, a, r, k1, count, xo, yo);
}

}  // namespace levelpath
