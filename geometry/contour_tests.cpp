/*
 * Judges contours by counting the segments that a vertical line meets. contdir moves sampled
 * segments to their left and asks inpoly about each moved midpoint; inpoly asks crossdir on which
 * side of each spanning segment the point lies. Nothing is kept between calls, and results come
 * back through reference arguments.
 */
#include "geometry/contour_tests.h"

#include <algorithm>
#include <cmath>

#include "geometry/marker.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// A test point this close to a vertex in x is moved off it by as much.
constexpr float vertex_clearance = 0.001f;
constexpr float box_start = 100000.0f;
constexpr float default_sample = 0.2f;
constexpr float shortest_sample = 0.1f;
constexpr float largest_shift = 1.0f;
constexpr int unsampled_points = 50;

bool counted(float x) { return x <= marker_limit; }

}  // namespace

void crossdir(float x1, float y1, float x2, float y2, float px, float py, int& s) {
  s = 0;
  // Turning vertical segments away here also keeps a zero divisor out of the next step.
  if (x1 == x2 || px < std::min(x1, x2) || px > std::max(x1, x2)) return;
  const float on_line = stored(ext{y1} + (ext{px} - x1) * (ext{y2} - y1) / (ext{x2} - x1));
  if (py < on_line)
    s = 1;
  else if (py > on_line)
    s = -1;
}

void inpoly(int mode, float px, float py, int& flag, int n, std::span<const float> x, std::span<const float> y) {
  flag = 0;
  if (n < 3) return;
  const PointsView c(n, x, y);
  // The box starts inverted, so a list of markers only leaves it empty and mode 0 answers outside.
  float xmin = box_start, ymin = box_start, xmax = -box_start, ymax = -box_start;
  for (int j = 1; j <= n; ++j) {
    if (!counted(c.px(j))) continue;
    xmin = std::min(xmin, c.px(j));
    xmax = std::max(xmax, c.px(j));
    ymin = std::min(ymin, c.py(j));
    ymax = std::max(ymax, c.py(j));
    // The shift adds up during the scan: px 0 becomes 0.001 at one corner with x 0, then 0.002 at
    // the next.
    if (std::fabs(ext{px} - c.px(j)) <= vertex_clearance) px = stored(ext{px} + vertex_clearance);
  }
  if (mode == 0 && !(xmin < px && px < xmax && ymin < py && py < ymax)) return;

  int above = 0, below = 0;
  for (int j = 1; j < n; ++j) {
    const float x1 = c.px(j), x2 = c.px(j + 1);
    if (!counted(x1) || !counted(x2) || !(std::min(x1, x2) < px && px < std::max(x1, x2))) continue;
    int s = 0;
    crossdir(x1, c.py(j), x2, c.py(j + 1), px, py, s);
    if (s == 1) ++above;
    if (s == -1) ++below;
  }
  const bool inside = above % 2 == 1 && below % 2 == 1;
  flag = (mode == 0) == inside ? 1 : 0;
}

void contdir(int n, std::span<const float> x, std::span<const float> y, float& d, int& dir) {
  const PointsView c(n, x, y);
  if (d <= 0.0f) d = default_sample;
  const float shift = std::min(stored(0.1 * ext{d}), largest_shift);
  dir = 1;
  // Each sample can cost a pass over the whole contour, so 201 points are taken in steps of 20, j
  // = 1, 21 up to 181: ten samples.
  const int stride = n > unsampled_points ? std::max(n / 10, 1) : 1;
  int inside = 0, outside = 0;
  for (int j = 1; j <= n - 1; j += stride) {
    float length = 0.0f;
    dist3d(c.px(j), c.py(j), 0.0f, c.px(j + 1), c.py(j + 1), 0.0f, length);
    if (length < shortest_sample) continue;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    offseg(1, c.px(j), c.py(j), c.px(j + 1), c.py(j + 1), shift, x1, y1, x2, y2);
    int flag = 0;
    inpoly(0, stored((ext{x1} + x2) / 2.0), stored((ext{y1} + y2) / 2.0), flag, n, x, y);
    if (flag == 1)
      ++inside;
    else
      ++outside;
  }
  // A tie, also 0 to 0 when the sampled segments are all too short, keeps dir at 1.
  if (inside < outside) dir = -1;
}

}  // namespace geometry
