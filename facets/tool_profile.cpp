#include "facets/tool_profile.h"

#include <algorithm>
#include <cmath>

#include "services/real_to_int.h"

namespace facets {
namespace {

using ext = double;

constexpr float no_contact_limit = -90000.0f;

// The count of pieces of a length: its truncation, none for a value no
// integer holds (a length that is not a number).
int pieces(ext length) { return services::try_real_to_int<int>(length).value_or(0); }

}  // namespace

void nearsegs(float r2, std::vector<ContactSample>& samples, std::size_t& keep, float vlo, float vhi) {
  const auto reach = [r2](const ContactSample& s) { return ext{s.r} + (r2 != 0.0f ? ext{r2} : 0.0); };
  for (std::size_t i = 0; i < samples.size();) {
    if (ext{samples[i].v} + reach(samples[i]) < vlo) {
      samples[i] = samples.back();
      samples.pop_back();
    } else {
      ++i;
    }
  }
  const auto near_end = std::partition(samples.begin(), samples.end(),
                                       [&](const ContactSample& s) { return ext{s.v} - reach(s) <= vhi; });
  keep = static_cast<std::size_t>(near_end - samples.begin());
}

void zprofile(float x1, float y1, float x2, float y2, float dr, float step, std::vector<Vec3>& pts) {
  pts.clear();
  const float re = static_cast<float>(ext{tool_corner_radius()} + dr);
  const float r2 = tool_flat_radius();
  // A negative step would give no sample at all (and a chunk end removed
  // from an empty profile): it is taken as 0 is.
  if (!(step > 0.0f)) step = 1.0f;
  const float w = static_cast<float>(ext{window_steps} * step);
  const ext dx = ext{x2} - x1, dy = ext{y2} - y1;
  const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));

  if (length < 0.01f) {
    float z = 0.0f;
    int err = 0;
    calvalz(x1, y1, dr, z, err);
    if (err == 1) return;
    pts = {{x1, y1, z}, {x2, y2, z}};
    return;
  }

  const Mat3 mat = segframe(x1, y1, x2, y2);
  const float va = rotate({x1, y1, 0.0f}, mat)[1];
  const Vec3 second = rotate({x2, y2, 0.0f}, mat);
  const float u = second[0];
  const float vb = second[1];
  const float len = static_cast<float>(ext{vb} - va);
  const int m = pieces(ext{len} / chunk_length) + 1;
  const float reach = static_cast<float>(ext{re} + r2);

  ContactLists lists;
  Vec3 last{};
  for (int k = 0; k < m; ++k) {
    const float a = static_cast<float>(va + k * ext{len} / m);
    const float b = static_cast<float>(va + (k + 1) * ext{len} / m);
    int err = 0;
    gather(re, r2, u, lists, static_cast<float>(ext{a} - reach), static_cast<float>(ext{b} + reach), mat, err);
    if (err == 1) {
      pts.clear();
      return;
    }
    const int q = pieces((ext{b} - a) / step);
    std::size_t keep = 0;
    float window_end = 0.0f;
    for (int j = 0; j <= q + 1; ++j) {
      const float v = static_cast<float>(a + j * (ext{b} - a) / (q + 1));
      if (j == 0 || v > window_end) {
        window_end = static_cast<float>(ext{v} + w);
        nearsegs(r2, lists.samples, keep, v, window_end);
      }
      const float z = topcontact(r2, lists, keep, v);
      const Vec3 p = unrotate({u, v, z}, mat);
      pts.push_back({p[0], p[1], z});
    }
    // The next chunk starts where this one ends.
    last = pts.back();
    pts.pop_back();
  }
  pts.push_back(last);
}

void zprofmax(float x1, float y1, float x2, float y2, float& zmax, float zfloor, float dr, float step,
              std::vector<Vec3>& pts) {
  zprofile(x1, y1, x2, y2, dr, step, pts);
  zmax = zfloor;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    float& z = pts[i][2];
    if (z < no_contact_limit) z = zfloor;
    zmax = i == 0 ? z : std::max(zmax, z);
  }
}

namespace {

// The common test of the lifters: the no-contact heights set to zfloor, the
// profile wholly at or below it, the points below `level` raised to it, and
// then smooth enough (neighbours at most 2 apart, nothing more than 5 above
// the higher end).
bool liftable(float zfloor, std::vector<Vec3>& pts, bool to_lower_end) {
  if (pts.empty()) return false;
  for (Vec3& p : pts)
    if (p[2] < no_contact_limit) p[2] = zfloor;
  if (std::any_of(pts.begin(), pts.end(), [zfloor](const Vec3& p) { return p[2] > zfloor; })) return false;
  const float level = to_lower_end ? std::min(pts.front()[2], pts.back()[2]) : pts.back()[2];
  for (Vec3& p : pts) p[2] = std::max(p[2], level);
  const float higher_end = std::max(pts.front()[2], pts.back()[2]);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i > 0 && std::fabs(ext{pts[i][2]} - pts[i - 1][2]) > 2.0f) return false;
    if (ext{pts[i][2]} - higher_end > 5.0f) return false;
  }
  return true;
}

void lift(Vec3& p, float by) { p[2] = static_cast<float>(ext{p[2]} + by); }

}  // namespace

void liftprof(float zfloor, std::vector<Vec3>& pts, int& changed, int swap) {
  changed = 0;
  if (!liftable(zfloor, pts, false)) return;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    lift(pts[i], i == 0 || i + 1 == pts.size() ? 0.1f : 0.2f);
    if (swap == 1) std::swap(pts[i][0], pts[i][1]);
  }
  changed = 1;
}

void liftprof2(float zfloor, std::vector<Vec3>& pts, int& changed) {
  changed = 0;
  if (!liftable(zfloor, pts, true)) return;
  // From the lower end to the higher one, every point but the first.
  const bool lower_first = pts.front()[2] <= pts.back()[2];
  for (std::size_t i = 0; i < pts.size(); ++i)
    if (i != (lower_first ? 0 : pts.size() - 1)) lift(pts[i], 0.1f);
  changed = 1;
}

}  // namespace facets
