/*
 * Grows a bounding box point by point and reports 1 as soon as its width or height reaches 2d, so
 * a large contour is usually settled early.
 */
#include "programs/levelcorners/small_contour.h"

#include <algorithm>

#include "programs/levelcorners/contour_points.h"
#include "services/real_arithmetic.h"

namespace levelcorners {
namespace {

using services::ext;

// Coordinates must stay within this magnitude, or the first point would not replace the starting
// bounds.
constexpr float box_start = 10000000.0f;

}  // namespace

void smallcnt(float d, int n, std::span<const float> x, std::span<const float> y, int& flag) {
  const PlanePoints p(n, x, y);
  const ext side = 2.0 * ext{d};
  float xmin = box_start, ymin = box_start, xmax = -box_start, ymax = -box_start;
  flag = 1;
  for (int i = 1; i <= p.count(); ++i) {
    xmin = std::min(xmin, p.x(i));
    xmax = std::max(xmax, p.x(i));
    ymin = std::min(ymin, p.y(i));
    ymax = std::max(ymax, p.y(i));
    if (ext{xmax} - xmin >= side || ext{ymax} - ymin >= side) return;
  }
  flag = 0;
}

}  // namespace levelcorners
