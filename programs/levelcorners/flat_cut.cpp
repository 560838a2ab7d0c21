// The level cut of the flat contours, run by run.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "programs/levelcorners/model_zsection.h"
#include "programs/levelcorners/section_result.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

using ext = double;

// Has to lie above separator_limit: the passes below recognise a removed crossing by its y, and
// sorting moves it behind the rest.
constexpr float removed = 99999.0f;
// Bounds the sum of the y and x differences: 0.0012 in both makes 0.0024, and the pair stays.
constexpr float near_pair = 0.002f;

struct Crossing {
  float y, x;
};

float real(ext v) { return static_cast<float>(v); }

bool meets(const FlatHeader& h, float z, float xmin, float xmax, float ymin, float ymax) {
  return xmin <= h.xmax && ymin <= h.ymax && z <= h.zmax && h.xmin <= xmax && h.ymin <= ymax && h.zmin <= z;
}

// One, three or more crossings: near pairs go, the rest are joined in
// pairs by increasing y; an odd rest gives nothing.
void join_sorted(std::vector<Crossing>& c) {
  const std::size_t n = c.size();
  for (std::size_t a = 0; a < n; ++a) {
    if (c[a].y > separator_limit) continue;
    for (std::size_t b = a + 1; b < n; ++b) {
      if (std::abs(ext{c[a].y} - c[b].y) + std::abs(ext{c[a].x} - c[b].x) <= near_pair) {
        c[a] = c[b] = {removed, removed};
        break;
      }
    }
  }
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      if (c[b].y < c[a].y) std::swap(c[a], c[b]);
  // After sorting, the first t entries are the ones kept. With y of 1, 2, 3 and 4 the segments run
  // 1 to 2 and 3 to 4.
  std::size_t t = 0;
  for (const Crossing& p : c) t += p.y < separator_limit ? 1 : 0;
  if (t % 2 != 0) t = 0;
  for (std::size_t k = 0; k + 1 < t; k += 2) add_segment(c[k].y, c[k].x, c[k + 1].y, c[k + 1].x, segment_flat);
}

// The start is the position just before the first run count, and a count of 0 ends the contour. A
// count of 3 at position 5 gives the edges 6-7 and 7-8; the last step leaves i at 8, so the next
// count is read at 9.
void cut_contour(int start, float z) {
  std::vector<Crossing> crossings;
  for (int i = start;;) {
    const std::int32_t n = flat_count(++i);
    if (n == 0) return;
    if (n < 0) services::fatal("cutflat", "flat contour run of % points at %", {n, i});
    crossings.clear();
    for (std::int32_t e = 1; e < n; ++e) {
      ++i;
      const Point3 a = flat_entry(i);
      const Point3 b = flat_entry(i + 1);
      Crossing c{};
      if (a.z <= separator_limit && b.z <= separator_limit && edgecut(a, b, z, c.y, c.x)) crossings.push_back(c);
    }
    ++i;  // the run's last point
    if (crossings.size() == 2)
      add_segment(crossings[0].y, crossings[0].x, crossings[1].y, crossings[1].x, segment_flat);
    else
      join_sorted(crossings);
  }
}

}  // namespace

// An end within 0.001 of the level is raised just above it, in the local copy only. A contour
// rising through a vertex on the level is thus cut once, and an edge lying in the level not at
// all. For level 10 and ends at 10 and 9, t is 0.001 / 1.001, close to the first end.
bool edgecut(Point3 a, Point3 b, float zl, float& y, float& x) {
  constexpr float on_level = 0.001f;
  if (std::abs(ext{a.z} - zl) < on_level) a.z = real(ext{zl} + on_level);
  if (std::abs(ext{b.z} - zl) < on_level) b.z = real(ext{zl} + on_level);
  if ((zl > a.z && zl > b.z) || (zl < a.z && zl < b.z)) return false;
  const ext dz = ext{b.z} - a.z;
  if (std::abs(dz) < 0.0001f) return false;
  const ext t = (ext{zl} - a.z) / dz;
  y = real(a.y + t * (ext{b.y} - a.y));
  x = real(a.x + t * (ext{b.x} - a.x));
  return true;
}

void cutflat(float z, float xmin, float xmax, float ymin, float ymax) {
  const int nflat = model_section().nflat;
  for (int k = 1; k <= nflat; ++k) {
    const FlatHeader h = read_flat_header(k);
    if (meets(h, z, xmin, xmax, ymin, ymax)) cut_contour(h.start, z);
  }
}

}  // namespace levelcorners
