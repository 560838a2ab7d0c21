#include "facets/tool_contact.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "facets/facet_pause.h"
#include "services/console.h"
#include "services/library_profile.h"

namespace facets {
namespace {

using ext = double;

struct Tool {
  float rt = 0.0f;
  float r2 = 0.0f;
  Mat3 mat = identity_mat3;
  ContactLists lists;  // the buffers of calvalz, kept between queries
};

Tool& tool() {
  static Tool t;
  return t;
}

// The window of a group: the query's ranges widened by its offset.
struct Window {
  float ulo, uhi, vlo, vhi;
  bool holds(const Vec3& p) const { return p[0] >= ulo && p[0] <= uhi && p[1] >= vlo && p[1] <= vhi; }
  bool meets_across(const Vec3& a, const Vec3& b) const {
    return std::max(a[0], b[0]) >= ulo && std::min(a[0], b[0]) <= uhi;
  }
};

bool is_break_x(const Vec3& p) { return p[0] > facet_marker_limit; }
// A break of the edge sampling (x) or of a section cut (z): the edges that
// touch it are no edges of the part.
bool is_break(const Vec3& p) { return is_break_x(p) || p[2] > facet_marker_limit; }
bool edge_of_part(const Vec3& a, const Vec3& b) { return !is_break(a) && !is_break(b); }

void grow(Box6& box, const Vec3& p) {
  for (std::size_t k = 0; k < 3; ++k) {
    box[2 * k] = std::min(box[2 * k], p[k]);
    box[2 * k + 1] = std::max(box[2 * k + 1], p[k]);
  }
}

// Adds one sample; false when the list is full.
bool add_sample(ContactLists& lists, const ContactSample& sample) {
  if (lists.samples.size() >= max_samples) {
    services::console_list({"ncermax "});
    return false;
  }
  lists.samples.push_back(sample);
  return true;
}

// The radius of the sample spheres of a group with offset f.
float sample_radius(float re, float f) {
  const float r = static_cast<float>(ext{facet_tolerance()} + f + re);
  return r < 0.2f ? 0.2f : r;
}

// `edgesamples`: spheres of radius r at spacing s along each edge cover the
// tube of radius f + Re around it up to the facet tolerance; each sphere
// centre whose sphere the tool can reach becomes a sample. The window is
// the query's, widened by the reach of a sphere (r + R2 across the plane).
// False on an overflow.
bool edgesamples(const FrameFacet& facet, float re, float r2, float u, float f, const Window& window,
                 ContactLists& lists) {
  const ext reach = ext{f} + re;
  const float r = sample_radius(re, f);
  // A negative offset larger than the radius leaves no tube: step 0.
  const float s = static_cast<float>(2.0 * std::sqrt(std::max(ext{r} * r - reach * reach, 0.0)));
  for (std::size_t i = 0; i + 1 < facet.pts.size(); ++i) {
    const Vec3& a = facet.pts[i];
    const Vec3& b = facet.pts[i + 1];
    if (!edge_of_part(a, b) || !window.meets_across(a, b)) continue;
    const ext dx = ext{b[0]} - a[0], dy = ext{b[1]} - a[1], dz = ext{b[2]} - a[2];
    const float len = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // An edge that needs more spheres than the list holds (a step of 0
    // among them) is an overflow, not a division by zero.
    ext pieces = 0.0;
    if (len > 0.0f) {
      pieces = s > 0.0f ? ext{len} / s : HUGE_VAL;
      if (!(pieces < static_cast<ext>(max_samples))) {
        services::console_list({"ncermax "});
        return false;
      }
    }
    const int k = static_cast<int>(pieces);
    for (int j = 0; j <= k + 1; ++j) {
      const ext t = static_cast<ext>(static_cast<float>(ext{static_cast<float>(j)} / (k + 1)));
      const Vec3 p{static_cast<float>(a[0] + t * dx), static_cast<float>(a[1] + t * dy),
                   static_cast<float>(a[2] + t * dz)};
      if (!window.holds(p)) continue;
      const float e = static_cast<float>(ext{p[0]} - u);
      ContactSample sample{p[1], p[2], r, 0.0f};
      if (r2 <= 0.0f)
        sample.r = static_cast<float>(std::sqrt(std::max(ext{r} * r - ext{e} * e, 0.0)));
      else
        sample.e2 = static_cast<float>(ext{e} * e);
      if (!add_sample(lists, sample)) return false;
    }
  }
  return true;
}

// One edge against the plane u; a vertex within 0.001 of it is first moved
// to u + 0.001, so that an edge lying in the plane gives no crossing and a
// vertex on it gives exactly one.
void edgesect(Vec3& a, Vec3& b, float u, std::vector<std::array<float, 2>>& crossings) {
  const float near_plane = 0.001f;
  for (Vec3* p : {&a, &b})
    if (std::fabs(ext{(*p)[0]} - u) < near_plane) (*p)[0] = static_cast<float>(ext{u} + near_plane);
  const bool spans = (a[0] < u && b[0] > u) || (a[0] > u && b[0] < u);
  const ext extent = ext{b[0]} - a[0];
  if (!spans || std::fabs(extent) < 0.0001f) return;
  const ext t = (ext{u} - a[0]) / extent;
  crossings.push_back({static_cast<float>(a[1] + t * (ext{b[1]} - a[1])),
                       static_cast<float>(a[2] + t * (ext{b[2]} - a[2]))});
}

}  // namespace

int initool(float rt, float r2, int tool_number) {
  Tool& t = tool();
  t.rt = rt;
  // A negative flat radius has no tool shape: the tool is taken as a ball.
  t.r2 = std::max(r2, 0.0f);
  return toolmat(tool_number, t.mat);
}

float tool_corner_radius() { return tool().rt; }
float tool_flat_radius() { return tool().r2; }

Box6 boxframe(const Box6& box, const Mat3& mat) {
  const float x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  const Vec3 first[] = {{x0, y0, z1}, {x1, y0, z0}, {x1, y1, z1}, {x0, y1, z0}};
  const Vec3 other[] = {{x0, y0, z0}, {x1, y0, z1}, {x1, y1, z0}, {x0, y1, z1}};
  Box6 out{999999.0f, -999999.0f, 999999.0f, -999999.0f, 999999.0f, -999999.0f};
  bool leans = services::library_profile().group_box == services::GroupBoxForm::all_corners;
  for (const Vec3& c : first) {
    const Vec3 p = topoint(c, mat);
    if (std::fabs(ext{p[2]} - c[2]) > 0.001f) leans = true;
    grow(out, p);
  }
  if (leans)
    for (const Vec3& c : other) grow(out, topoint(c, mat));
  return out;
}

void offsetfacet(FrameFacet& facet, float re, float r2, float f) {
  const ext off = ext{f} + re;
  Vec3 n = facet.normal;
  if (n[2] < 0.0f) n = {-n[0], -n[1], -n[2]};
  ext hx = 0.0, hy = 0.0;
  if (r2 > 0.0f) {
    const float h = static_cast<float>(std::sqrt(ext{n[0]} * n[0] + ext{n[1]} * n[1]));
    if (h > 0.001f) {
      hx = static_cast<float>(ext{n[0]} / h);
      hy = static_cast<float>(ext{n[1]} / h);
    }
  }
  const Vec3 move{static_cast<float>(r2 * hx + n[0] * off), static_cast<float>(r2 * hy + n[1] * off),
                  static_cast<float>(n[2] * off)};
  for (Vec3& p : facet.pts) {
    if (is_break(p)) continue;
    for (std::size_t k = 0; k < 3; ++k) p[k] = static_cast<float>(ext{p[k]} + move[k]);
  }
}

void polysect(FrameFacet& facet, float u, std::vector<ContactSegment>& segments) {
  std::vector<std::array<float, 2>> crossings;
  for (std::size_t i = 0; i + 1 < facet.pts.size(); ++i) {
    if (!edge_of_part(facet.pts[i], facet.pts[i + 1])) continue;
    edgesect(facet.pts[i], facet.pts[i + 1], u, crossings);
  }
  // Two crossings this close come from one vertex grazing the plane: both go.
  std::vector<bool> dropped(crossings.size(), false);
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    if (dropped[i]) continue;
    for (std::size_t j = i + 1; j < crossings.size(); ++j) {
      if (!dropped[j] && std::fabs(ext{crossings[j][0]} - crossings[i][0]) <= 0.002f) {
        dropped[i] = dropped[j] = true;
        break;
      }
    }
  }
  std::vector<std::array<float, 2>> kept;
  for (std::size_t i = 0; i < crossings.size(); ++i)
    if (!dropped[i]) kept.push_back(crossings[i]);
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  // An odd count is a tangent cut whose pairing would be wrong.
  if (kept.size() % 2 != 0) return;
  for (std::size_t i = 0; i + 1 < kept.size(); i += 2)
    segments.push_back({kept[i][0], kept[i][1], kept[i + 1][0], kept[i + 1][1]});
}

void gather(float re, float r2, float u, ContactLists& lists, float vlo, float vhi, const Mat3& mat, int& err) {
  lists.segments.clear();
  lists.samples.clear();
  err = 0;
  const float ulo = static_cast<float>(ext{u} - re - r2);
  const float uhi = static_cast<float>(ext{u} + re + r2);
  std::vector<Vec3> raw;
  FrameFacet facet;
  const int groups = facet_group_count();
  for (int g = 2; g <= groups; ++g) {
    FacetGroup group;
    getgroup(g, group);
    if (group.first == 0) continue;
    const float f = group.offset;
    const Box6 box = boxframe(group.box, mat);
    const auto meets = [&box](const Window& w) {
      return !(box[1] < w.ulo || box[0] > w.uhi || box[3] < w.vlo || box[2] > w.vhi);
    };
    // The cuts of the offset facets come from the query's ranges widened by
    // the offset; the edge samples from those widened by the reach of a
    // sample sphere beyond the tool's own (never less than the offset).
    const Window window{static_cast<float>(ext{ulo} - f), static_cast<float>(ext{uhi} + f),
                        static_cast<float>(ext{vlo} - f), static_cast<float>(ext{vhi} + f)};
    const float beyond = std::max(static_cast<float>(ext{sample_radius(re, f)} - re), f);
    const Window sampled{static_cast<float>(ext{ulo} - beyond), static_cast<float>(ext{uhi} + beyond),
                         static_cast<float>(ext{vlo} - beyond), static_cast<float>(ext{vhi} + beyond)};
    const bool cuts = ext{box[1]} + f >= ulo && ext{box[0]} - f <= uhi && ext{box[3]} + f >= vlo &&
                      ext{box[2]} - f <= vhi;
    if (!cuts && !meets(sampled)) continue;
    for (int word = group.first; word < group.end;) {
      int n = 0;
      Vec3 normal{};
      // The loader has checked every facet; a read failing now leaves the
      // rest of the group out rather than reading beyond it.
      if (readfacet(raw, n, word, normal) != 0) break;
      facet.pts.resize(raw.size());
      for (std::size_t i = 0; i < raw.size(); ++i) facet.pts[i] = is_break(raw[i]) ? raw[i] : topoint(raw[i], mat);
      facet.normal = tovector(normal, mat);
      if (!edgesamples(facet, re, r2, u, f, sampled, lists)) {
        err = 1;
        return;
      }
      if (!cuts) continue;
      bool reaches = false;
      for (std::size_t i = 0; i + 1 < facet.pts.size() && !reaches; ++i)
        reaches = !is_break_x(facet.pts[i]) && !is_break_x(facet.pts[i + 1]) &&
                  window.meets_across(facet.pts[i], facet.pts[i + 1]);
      if (!reaches) continue;
      offsetfacet(facet, re, r2, f);
      if (lists.segments.size() > pause_segments) facet_pause();
      // Only the cuts that meet the query's range along its line can carry
      // the tool; the others are not kept.
      const std::size_t before = lists.segments.size();
      polysect(facet, u, lists.segments);
      const auto beyond_range = [vlo, vhi](const ContactSegment& s) { return s.vb < vlo || s.va > vhi; };
      lists.segments.erase(std::remove_if(lists.segments.begin() + static_cast<std::ptrdiff_t>(before),
                                          lists.segments.end(), beyond_range),
                           lists.segments.end());
    }
  }
}

float topcontact(float r2, const ContactLists& lists, std::size_t nsamp, float v) {
  float z = no_contact;
  for (const ContactSegment& s : lists.segments) {
    if (v < s.va || v > s.vb) continue;
    const ext width = ext{s.vb} - s.va;
    const float h = width < 0.001f ? std::max(s.za, s.zb)
                                   : static_cast<float>(s.za + (ext{v} - s.va) * (ext{s.zb} - s.za) / width);
    z = std::max(z, h);
  }
  nsamp = std::min(nsamp, lists.samples.size());
  for (std::size_t i = 0; i < nsamp; ++i) {
    const ContactSample& c = lists.samples[i];
    if (!(ext{c.z} + c.r > z)) continue;
    const ext d = std::fabs(ext{c.v} - v);
    if (r2 <= 0.0f) {
      // The sample's circle in the plane: the ball centre sits on it.
      if (d < c.r) z = std::max(z, static_cast<float>(c.z + std::sqrt(ext{c.r} * c.r - d * d + 0.000004)));
      continue;
    }
    // The torus: the corner circle, at R2 from the axis, passes through
    // the sample; on the flat part (s <= R2) the tool rests on it.
    const float lim = static_cast<float>(ext{r2} + c.r - 0.002f);
    if (d > lim) continue;
    const float s = static_cast<float>(std::sqrt(d * d + c.e2));
    if (!(s < lim)) continue;
    const float h = s > r2 ? static_cast<float>(c.z + std::sqrt(std::max(ext{c.r} * c.r - (ext{s} - r2) * (ext{s} - r2), 0.0)))
                           : static_cast<float>(ext{c.z} + c.r);
    z = std::max(z, h);
  }
  return z;
}

void calvalz(float x, float y, float dr, float& z, int& err) {
  Tool& t = tool();
  const float re = static_cast<float>(ext{t.rt} + dr);
  err = 0;
  const float reach = static_cast<float>(ext{re} + t.r2);
  gather(re, t.r2, x, t.lists, static_cast<float>(ext{y} - reach), static_cast<float>(ext{y} + reach), identity_mat3,
         err);
  if (err == 1) return;
  z = topcontact(t.r2, t.lists, t.lists.samples.size(), y);
}

void reset_tool_contact() { tool() = Tool{}; }

}  // namespace facets
