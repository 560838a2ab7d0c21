#include "programs/levelcorners/rediscretisation.h"

#include "geometry/polyline_reduction.h"
#include "geometry/space_geometry.h"
#include "programs/levelcorners/contour_points.h"
#include "programs/levelcorners/redundant_point.h"
#include "services/run_frame.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

// The plain stretches are filtered at this fraction of the chord
// tolerance, taken as an angle in radians.
constexpr float filter_fraction = 0.01f;
constexpr float straight_turn = 0.001f;
// From a filter tolerance above this on every vertex is removable (angles
// are at most pi/2), so doubling it again would give the same result.
constexpr float all_angles = 2.0f;

// The accumulated deviation of the redundancy test over all results.
float deviation = 0.0f;

struct Result {
  std::vector<float> x, y;
  std::vector<bool> kept;  // appended as it is, not out of the filter

  int count() const { return static_cast<int>(x.size()); }
  void clear() {
    x.clear();
    y.clear();
    kept.clear();
  }
  void pop() {
    x.pop_back();
    y.pop_back();
    kept.pop_back();
  }
};

// Appends a point, which takes the place of the one before when that one is
// redundant; false when the result would go beyond the capacity.
bool append(Result& r, float px, float py, bool kept) {
  if (r.count() >= rediscr_capacity) return false;
  r.x.push_back(px);
  r.y.push_back(py);
  r.kept.push_back(kept);
  int flag = 0;
  redunpt(r.count(), r.x, r.y, deviation, flag);
  if (flag == 1) {
    r.pop();
    r.x.back() = px;
    r.y.back() = py;
    r.kept.back() = kept;
  } else {
    deviation = 0.0f;
  }
  return true;
}

struct Stretch {
  std::vector<float> x, y, z;

  bool empty() const { return x.empty(); }
  bool full() const { return static_cast<int>(x.size()) >= rediscr_plain_stretch; }
  void push(float px, float py) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(0.0f);
  }
  void clear() {
    x.clear();
    y.clear();
    z.clear();
  }
};

// The filtered plain stretch appended to the result.
bool append_filtered(Result& r, const Stretch& stretch, float t) {
  int m = 0;
  std::vector<float> fx, fy, fz;
  geometry::angfilt(stored(filter_fraction * ext{t}), static_cast<int>(stretch.x.size()), stretch.x, stretch.y,
                    stretch.z, m, fx, fy, fz);
  for (int k = 0; k < m; ++k)
    if (!append(r, fx[static_cast<std::size_t>(k)], fy[static_cast<std::size_t>(k)], false)) return false;
  return true;
}

// Two kept points in a row that P continues in a straight line: the second
// of them says nothing more.
bool straight_after_kept(const Result& r, float px, float py) {
  const auto m = static_cast<std::size_t>(r.count());
  if (m < 2 || !r.kept[m - 2] || !r.kept[m - 1]) return false;
  float turn = 0.0f;
  geometry::angvec(r.x[m - 2], r.y[m - 2], 0.0f, r.x[m - 1], r.y[m - 1], 0.0f, r.x[m - 1], r.y[m - 1], 0.0f, px, py,
                   0.0f, turn);
  return turn < straight_turn;
}

// One pass at tolerance t; false when the result reached the capacity.
bool thin_pass(float t, const PlanePoints& p, std::span<const float> f, Result& r) {
  r.clear();
  Stretch stretch;
  const int n = p.count();
  for (int i = 1; i <= n; ++i) {
    const float flag = f[static_cast<std::size_t>(i - 1)];
    if (flag < 0.0f) stretch.push(p.x(i), p.y(i));
    // A plain point that ends a stretch is filtered with it and appended
    // once more; the coincidence test merges the two.
    if (!(flag > 0.0f || i == n || stretch.full())) continue;
    if (!stretch.empty()) {
      if (!append_filtered(r, stretch, t)) return false;
      stretch.clear();
    }
    if (straight_after_kept(r, p.x(i), p.y(i))) r.pop();
    if (!append(r, p.x(i), p.y(i), true)) return false;
  }
  return true;
}

}  // namespace

void rediscr(float tol, int n, std::span<const float> x, std::span<const float> y, std::span<const float> f, int& m,
             std::vector<float>& xo, std::vector<float>& yo) {
  const PlanePoints p(n, x, y);
  if (f.size() < static_cast<std::size_t>(p.count())) throw std::invalid_argument("point count beyond the flags");
  Result r;
  float t = stored(ext{tol} / 2.0);
  for (;;) {
    t = stored(2.0 * ext{t});
    if (thin_pass(t, p, f, r)) break;
    // The kept points alone, or what the filter cannot remove, fill the
    // result: another pass would fill it again.
    if (!(t > 0.0f && ext{filter_fraction} * t <= all_angles))
      services::fatal1("rediscr", "% points of a contour cannot be thinned enough", p.count());
  }
  m = r.count();
  xo = std::move(r.x);
  yo = std::move(r.y);
}

void reset_rediscr() { deviation = 0.0f; }

}  // namespace levelcorners
