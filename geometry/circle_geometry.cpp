#include "geometry/circle_geometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/marker.h"
#include "geometry/plane_geometry.h"
#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// Two circles still meet when they miss each other by less than this.
constexpr float touch = 1.0e-5f;

}  // namespace

void chordlen(float r, float h, float& w) {
  w = 0.0f;
  if (!(r > 0.0f)) return;
  const ext rest = 1.0 - ext{h} / r;
  // A depth beyond the circle (or above its rim) cuts no chord.
  const ext half = 1.0 - rest * rest;
  if (!(half > 0.0)) return;
  w = stored(2.0 * r * std::sqrt(half));
}

void circline(int kind, float r, float cx, float cy, float q, float& o1, float& o2) {
  const float along = kind == 1 ? cy : cx;
  const float across = kind == 1 ? cx : cy;
  const float half = stored(std::sqrt(ext{r} * r - (ext{across} - q) * (ext{across} - q)));
  o1 = stored(ext{along} + half);
  o2 = stored(ext{along} - half);
}

void arccentre(float x1, float y1, float x2, float y2, float r, float& xc, float& yc) {
  float length = 0.0f;
  dist3d(x1, y1, 0.0f, x2, y2, 0.0f, length);
  if (length == 0.0f) {
    // Through one point every direction would do: no centre.
    xc = yc = marker_value;
    return;
  }
  const float rise = stored(std::sqrt(std::max(ext{r} * r - ext{length} * length / 4.0, 0.0)));
  // (-dy, dx) / L is the unit normal on the left of P1 to P2.
  const ext toward = r >= 0.0f ? rise : -ext{rise};
  xc = stored((ext{x1} + x2) / 2.0 - toward * (ext{y2} - y1) / length);
  yc = stored((ext{y1} + y2) / 2.0 + toward * (ext{x2} - x1) / length);
}

void circint(float x1, float y1, float r1, float x2, float y2, float r2, float& xa, float& ya, float& xb, float& yb) {
  xa = ya = xb = yb = marker_value;
  float d = 0.0f;
  dist3d(x1, y1, 0.0f, x2, y2, 0.0f, d);
  const float a1 = std::fabs(r1);
  const float a2 = std::fabs(r2);
  if (!(ext{d} - (ext{a1} + a2) < touch && std::fabs(ext{a1} - a2) - d <= touch)) return;
  // Concentric circles, or a first circle shrunk to its centre, give no
  // direction to measure the crossing from.
  if (ext{a1} * d == 0.0) return;
  const float cosine = stored((ext{d} * d + ext{r1} * r1 - ext{r2} * r2) / (2.0 * a1 * d));
  float sine = stored(std::sqrt(std::fabs(1.0 - ext{cosine} * cosine)));
  if (r1 >= 0.0f) sine = -sine;
  const float ux = stored((ext{x2} - x1) / d);
  const float uy = stored((ext{y2} - y1) / d);
  const float p = stored(ext{a1} * cosine);
  const float q = stored(ext{a1} * sine);
  xa = stored(x1 + ext{p} * ux + ext{q} * -uy);
  ya = stored(y1 + ext{p} * uy + ext{q} * ux);
  xb = stored(x1 + ext{p} * ux - ext{q} * -uy);
  yb = stored(y1 + ext{p} * uy - ext{q} * ux);
}

void capsint(float r, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int& count,
             std::vector<float>& xo, std::vector<float>& yo) {
  count = 0;
  xo.clear();
  yo.clear();
  const bool vertical = x1 == x2;
  if (!vertical && y1 != y2) return;
  const auto append = [&](float x, float y) {
    xo.push_back(x);
    yo.push_back(y);
    ++count;
  };

  // The rectangle of the band: the left side of P3 to P4 (L1 L2), then the
  // left side of P4 to P3 (L3 L4), closed by L5 = L1.
  float lx[5], ly[5];
  offseg(1, x3, y3, x4, y4, r, lx[0], ly[0], lx[1], ly[1]);
  offseg(1, x4, y4, x3, y3, r, lx[2], ly[2], lx[3], ly[3]);
  lx[4] = lx[0];
  ly[4] = ly[0];
  for (int j = 0; j < 4; ++j) {
    int hit = 0;
    float xi = 0.0f, yi = 0.0f;
    interseg(hit, x1, y1, x2, y2, lx[j], ly[j], lx[j + 1], ly[j + 1], xi, yi);
    if (hit == 1) append(xi, yi);
  }

  const float q = vertical ? x1 : y1;
  const float ends[2][2] = {{x3, y3}, {x4, y4}};
  for (const auto& end : ends) {
    float gap = 0.0f;
    distpl3(end[0], end[1], 0.0f, x1, y1, 0.0f, x2, y2, 0.0f, gap);
    if (!(gap < ext{r} - 0.001f)) continue;
    float o1 = 0.0f, o2 = 0.0f;
    circline(vertical ? 1 : 2, r, end[0], end[1], q, o1, o2);
    if (vertical) {
      append(q, o1);
      append(q, o2);
    } else {
      append(o1, q);
      append(o2, q);
    }
  }
}

}  // namespace geometry
