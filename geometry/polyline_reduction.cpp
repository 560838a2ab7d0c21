#include "geometry/polyline_reduction.h"

#include <cmath>
#include <stdexcept>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"
#include "services/run_frame.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

constexpr float least_angle = 0.0001f;
// Removed vertices in a row may add up to this many radians of half-angles
// before the next one is kept, so that a gentle curve is not flattened away.
constexpr float run_limit = 0.005f;
// Above this an angle can only be the marker of a zero-length segment.
constexpr float degenerate_angle = 4.0f;
// Every angle angvec measures is at most pi/2, so from a tolerance above
// that on every vertex is removable and a larger one changes nothing.
constexpr float all_angles = 2.0f;
constexpr float polyred_step = 0.005f;
constexpr float least_chord_tolerance = 0.01f;
constexpr float off_chord = 1.0e7f;

struct Points {
  std::vector<float> x, y, z;

  int count() const { return static_cast<int>(x.size()); }
  float px(int i) const { return x[static_cast<std::size_t>(i - 1)]; }
  float py(int i) const { return y[static_cast<std::size_t>(i - 1)]; }
  float pz(int i) const { return z[static_cast<std::size_t>(i - 1)]; }
  void push(float px, float py, float pz) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
  void push_from(const Points& from, int i) { push(from.px(i), from.py(i), from.pz(i)); }
  void pop() {
    x.pop_back();
    y.pop_back();
    z.pop_back();
  }
  void clear() {
    x.clear();
    y.clear();
    z.clear();
  }
};

// Reads the n points of a caller's list.
Points input_points(int n, std::span<const float> x, std::span<const float> y, std::span<const float> z) {
  Points points;
  if (n <= 0) return points;
  const auto count = static_cast<std::size_t>(n);
  if (x.size() < count || y.size() < count || z.size() < count)
    throw std::invalid_argument("point count beyond the point arrays");
  points.x.assign(x.begin(), x.begin() + n);
  points.y.assign(y.begin(), y.begin() + n);
  points.z.assign(z.begin(), z.begin() + n);
  return points;
}

void give(Points& points, int& m, std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo) {
  m = points.count();
  xo = std::move(points.x);
  yo = std::move(points.y);
  zo = std::move(points.z);
}

bool below_marker(float x) { return x < marker_limit; }

// One pass of the angle filter at tolerance t; false when the result
// reached one point beyond angfilt_capacity.
bool filter_pass(float t, const Points& in, Points& out) {
  out.clear();
  float run = 0.0f;
  for (int i = 1; i <= in.count(); ++i) {
    const int m = out.count();
    if (m >= 2 && below_marker(out.px(m - 1)) && below_marker(out.px(m)) && below_marker(in.px(i))) {
      float w = 0.0f;
      angvec(out.px(m - 1), out.py(m - 1), out.pz(m - 1), out.px(m), out.py(m), out.pz(m), out.px(m), out.py(m),
             out.pz(m), in.px(i), in.py(i), in.pz(i), w);
      const bool removable = w < t || w > degenerate_angle;
      if (removable && run < run_limit) {
        out.pop();
        run = stored(ext{run} + std::fabs(w) / 2.0);
      } else {
        run = 0.0f;
      }
    }
    out.push_from(in, i);
    if (out.count() > angfilt_capacity) return false;
  }
  return true;
}

[[noreturn]] void too_many_points(const char* routine, int n) {
  services::fatal1(routine, "% points of a polyline cannot be thinned enough", n);
}

// The points of `in` filtered at tolerance tol, restarting with a doubled
// tolerance while the result is too long.
Points filtered(float tol, const Points& in, const char* routine) {
  float t = tol <= least_angle ? least_angle : tol;
  Points out;
  while (!filter_pass(t, in, out)) {
    // Doubling the tolerance again would give the same result again.
    if (!(t <= all_angles)) too_many_points(routine, in.count());
    t = stored(2.0 * t);
  }
  return out;
}

// How far W(q) lies from the chord W(a) W(e); off_chord when it has no foot
// on it or the chord starts or ends at a marker.
float deviation(const Points& w, int a, int e, int q) {
  if (!below_marker(w.px(a)) || !below_marker(w.px(e))) return off_chord;
  int found = 0;
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  footseg(found, w.px(q), w.py(q), w.pz(q), w.px(a), w.py(a), w.pz(a), w.px(e), w.py(e), w.pz(e), fx, fy, fz);
  if (found != 1) return off_chord;
  float d = 0.0f;
  dist3d(w.px(q), w.py(q), w.pz(q), fx, fy, fz, d);
  return d;
}

// Greedy chords from the first point: a chord grows until one of the points
// it passes over lies more than tol away, and the point before its end
// becomes the next anchor. The chord from that anchor to the refused end
// passes over no point, so the search goes on with the end after it.
Points chords(float tol, const Points& w) {
  const int k = w.count();
  Points out;
  int a = 1;
  out.push_from(w, a);
  for (int e = a + 1; e <= k; ++e) {
    for (int q = a + 1; q < e; ++q) {
      if (deviation(w, a, e, q) > tol) {
        a = e - 1;
        out.push_from(w, a);
        break;
      }
    }
  }
  out.push_from(w, k);
  const int last = out.count();
  if (out.px(last) != w.px(k) || out.py(last) != w.py(k) || out.pz(last) != w.pz(k)) out.push_from(w, k);
  return out;
}

}  // namespace

void angfilt(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> z, int& m,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo) {
  Points out = filtered(tol, input_points(n, x, y, z), "angfilt");
  give(out, m, xo, yo, zo);
}

void polyred(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> z, int& m,
             std::vector<float>& xo, std::vector<float>& yo, std::vector<float>& zo) {
  const Points in = input_points(n, x, y, z);
  Points w;
  if (n >= 1) {
    float t = 0.0f;
    do {
      if (!(t <= all_angles)) too_many_points("polyred", n);
      t = stored(ext{t} + polyred_step);
      w = filtered(t, in, "polyred");
    } while (w.count() >= polyred_capacity);
    if (!(w.count() < 3 || tol < least_chord_tolerance)) w = chords(tol, w);
  }
  give(w, m, xo, yo, zo);
}

}  // namespace geometry
