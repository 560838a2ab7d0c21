#include "geometry/deepest_point.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/contour_tests.h"
#include "geometry/marker.h"
#include "geometry/plane_points.h"
#include "geometry/polyline_reduction.h"
#include "geometry/space_geometry.h"
#include "services/console.h"
#include "services/program_stop.h"
#include "services/real_loop.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

constexpr int most_points = 5000;
// The reduced copy is searched against every grid point, so it is thinned
// until it is small; 498 leaves room for the closing point.
constexpr int reduced_points = 498;
constexpr float tolerance_step = 0.02f;
constexpr float no_depth = -10000.0f;
constexpr float far_end = 90000.0f;  // a segment end beyond it is a marker
constexpr int most_rings = 1000;
constexpr float pi = 3.14159f;

struct Segment {
  float x1, y1, x2, y2;
};

struct Box {
  float xmin, ymin, xmax, ymax;
};

// The box of the points that are not markers. Its upper corner starts at
// -99999, so a list of markers only gives an empty box.
Box box_of(const PointsView& c) {
  Box b{100000.0f, 100000.0f, -99999.0f, -99999.0f};
  for (int j = 1; j <= c.n; ++j) {
    if (c.px(j) > marker_limit) continue;
    b.xmin = std::min(b.xmin, c.px(j));
    b.xmax = std::max(b.xmax, c.px(j));
    b.ymin = std::min(b.ymin, c.py(j));
    b.ymax = std::max(b.ymax, c.py(j));
  }
  return b;
}

void add_segments(const PointsView& c, int first, int last, std::vector<Segment>& out) {
  for (int j = first; j < last; ++j) out.push_back({c.px(j), c.py(j), c.px(j + 1), c.py(j + 1)});
}

bool inside(float px, float py, const std::vector<Segment>& segments) {
  int above = 0, below = 0;
  for (const Segment& s : segments) {
    if (s.x1 > marker_limit || s.x2 > marker_limit) continue;
    if (!(std::min(s.x1, s.x2) < px && px < std::max(s.x1, s.x2))) continue;
    int side = 0;
    crossdir(s.x1, s.y1, s.x2, s.y2, px, py, side);
    if (side == 1) ++above;
    if (side == -1) ++below;
  }
  return above % 2 == 1 && below % 2 == 1;
}

// Distance to the foot on each segment, or to its first point when there
// is no foot or an end is a marker.
float clearance(float px, float py, const std::vector<Segment>& segments) {
  float nearest = 0.0f;
  bool first = true;
  for (const Segment& s : segments) {
    int found = 0;
    float fx = s.x1, fy = s.y1, fz = 0.0f;
    if (s.x1 < far_end && s.x2 < far_end) {
      footseg(found, px, py, 0.0f, s.x1, s.y1, 0.0f, s.x2, s.y2, 0.0f, fx, fy, fz);
      if (found != 1) fx = s.x1, fy = s.y1;
    }
    float d = 0.0f;
    dist3d(px, py, 0.0f, fx, fy, 0.0f, d);
    if (first || d < nearest) nearest = d;
    first = false;
  }
  return nearest;
}

// Rings of 73 points (every 5 degrees, the last on the first) about the
// box centre, from 0.5 % of the box size out to half its diagonal.
void search(const Box& b, const std::vector<Segment>& segments, float& xi, float& yi, float& depth) {
  const float width = stored(ext{b.xmax} - b.xmin);
  const float height = stored(ext{b.ymax} - b.ymin);
  const float xc = stored((ext{b.xmin} + b.xmax) / 2.0);
  const float yc = stored((ext{b.ymin} + b.ymax) / 2.0);
  const float r0 = stored(0.005f * ext{std::max(width, height)});
  const float reach = stored(0.5 * std::sqrt(ext{width} * width + ext{height} * height));
  const float dr = stored(ext{reach} / 20.0);
  for (int i = 1; i <= most_rings; ++i) {
    const float r = stored(ext{r0} + (i - 1) * ext{dr});
    if (!(r <= reach)) break;
    services::for_real_range(0.0f, 360.0f, 5.0f, [&](float degrees) {
      const float a = stored(ext{degrees} / 180.0 * pi);
      const float px = stored(xc + r * std::cos(ext{a}));
      const float py = stored(yc + r * std::sin(ext{a}));
      if (px < b.xmin || px > b.xmax || py < b.ymin || py > b.ymax) return;
      if (!inside(px, py, segments)) return;
      const float d = clearance(px, py, segments);
      depth = std::max(depth, d);
      if (d == depth) xi = px, yi = py;
    });
  }
}

// Thins the contour with chord tolerances 0.02 apart until the copy is
// small. Once the tolerance passes the box diagonal no deviation can
// refuse a chord for its size any more, so a larger one changes nothing
// and the copy is searched as it stands.
PlanePoints reduced(const PointsView& c, const Box& b) {
  const std::vector<float> z(static_cast<std::size_t>(c.n), 0.0f);
  const float diagonal = stored(std::hypot(ext{b.xmax} - b.xmin, ext{b.ymax} - b.ymin));
  float t = stored(tolerance_step * static_cast<ext>(c.n / 1000));
  PlanePoints copy;
  std::vector<float> zo;
  int m = 0;
  do {
    t = stored(ext{t} + tolerance_step);
    polyred(t, c.n, c.x, c.y, z, m, copy.x, copy.y, zo);
  } while (m > reduced_points && t <= diagonal);
  if (!copy.empty() && (copy.last_x() != copy.px(1) || copy.last_y() != copy.py(1))) copy.push(copy.px(1), copy.py(1));
  return copy;
}

}  // namespace

void inpt1(int n, std::span<const float> x, std::span<const float> y, float& xi, float& yi, float& depth) {
  xi = 0.0f;
  yi = 0.0f;
  depth = no_depth;
  if (n > most_points) {
    services::console_list({"nn > 5000"});
    services::program_stop();
  }
  if (n < 3) return;
  const PointsView c(n, x, y);
  const Box b = box_of(c);
  const PlanePoints copy = reduced(c, b);
  std::vector<Segment> segments;
  add_segments(copy.view(), 1, copy.count(), segments);
  search(b, segments, xi, yi, depth);
}

void inptn(int n, std::span<const float> x, std::span<const float> y, int nc, std::span<const int> ends, float& xi,
           float& yi, float& depth) {
  xi = 0.0f;
  yi = 0.0f;
  depth = no_depth;
  if (n < 3) return;
  const PointsView c(n, x, y);
  if (nc < 0 || static_cast<std::size_t>(nc) > ends.size()) throw std::invalid_argument("contour count beyond the ends");
  std::vector<Segment> segments;
  int first = 1;
  for (int k = 0; k < nc; ++k) {
    const int last = ends[static_cast<std::size_t>(k)];
    if (last > n || last < first - 1) throw std::invalid_argument("contour end out of order");
    add_segments(c, first, last, segments);
    first = last + 1;
  }
  search(box_of(c), segments, xi, yi, depth);
}

}  // namespace geometry
