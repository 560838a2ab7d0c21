#include "geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"
#include "services/real_to_int.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// Within e two ends are one point, two lines parallel.
constexpr float coincidence = 1.0e-7f;
// How far beyond the ends of the segments a crossing is still accepted.
constexpr float crossing_margin = 0.002f;

struct Segment {
  float x1, y1, x2, y2;
  float min_x() const { return std::min(x1, x2); }
  float max_x() const { return std::max(x1, x2); }
  float min_y() const { return std::min(y1, y2); }
  float max_y() const { return std::max(y1, y2); }
};

bool same_point(float ax, float ay, float bx, float by) {
  return std::fabs(ext{ax} - bx) < coincidence && std::fabs(ext{ay} - by) < coincidence;
}

// The origin of the crossing computation on one axis: the integer part of
// whichever extreme of the four coordinates (bounded by 1e7) is the larger
// in magnitude, so that the products below are formed from small numbers.
// A coordinate beyond the integers leaves the origin where it is.
int origin_shift(std::initializer_list<float> values) {
  float low = 1.0e7f;
  float high = -1.0e7f;
  for (const float v : values) {
    if (v < low) low = v;
    if (v > high) high = v;
  }
  const float pick = std::fabs(low) >= std::fabs(high) ? low : high;
  return services::try_real_to_int<int>(pick).value_or(0);
}

bool within(float value, float low_a, float low_b, float high_a, float high_b) {
  return ext{low_a} - crossing_margin <= value && ext{low_b} - crossing_margin <= value &&
         value <= ext{high_a} + crossing_margin && value <= ext{high_b} + crossing_margin;
}

}  // namespace

void interseg(int& flag, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& xi,
              float& yi) {
  flag = 0;
  xi = 0.0f;
  yi = 0.0f;
  const Segment first{x1, y1, x2, y2};
  const Segment second{x3, y3, x4, y4};
  // A is the segment that starts further left; a tie goes to the second one.
  const bool second_left = second.min_x() <= first.min_x();
  const Segment& a = second_left ? second : first;
  const Segment& b = second_left ? first : second;

  if (!(a.min_x() <= ext{b.max_x()} + coincidence && ext{b.min_x()} - coincidence <= a.max_x() &&
        a.min_y() <= ext{b.max_y()} + coincidence && ext{b.min_y()} - coincidence <= a.max_y()))
    return;

  flag = 1;
  if (same_point(a.x1, a.y1, b.x1, b.y1) || same_point(a.x1, a.y1, b.x2, b.y2)) {
    xi = a.x1;
    yi = a.y1;
    return;
  }
  if (same_point(a.x2, a.y2, b.x1, b.y1) || same_point(a.x2, a.y2, b.x2, b.y2)) {
    xi = a.x2;
    yi = a.y2;
    return;
  }

  const int sx = origin_shift({a.x1, a.x2, b.x1, b.x2});
  const int sy = origin_shift({a.y1, a.y2, b.y1, b.y2});
  const Segment sa{stored(ext{a.x1} - sx), stored(ext{a.y1} - sy), stored(ext{a.x2} - sx), stored(ext{a.y2} - sy)};
  const Segment sb{stored(ext{b.x1} - sx), stored(ext{b.y1} - sy), stored(ext{b.x2} - sx), stored(ext{b.y2} - sy)};

  // The lines: (A2y - A1y) x + (A1x - A2x) y = A2y A1x - A1y A2x, the same for B.
  const ext a_y = ext{sa.y2} - sa.y1;
  const ext a_x = ext{sa.x1} - sa.x2;
  const ext a_c = ext{sa.y2} * sa.x1 - ext{sa.y1} * sa.x2;
  const ext b_y = ext{sb.y2} - sb.y1;
  const ext b_x = ext{sb.x1} - sb.x2;
  const ext b_c = ext{sb.y2} * sb.x1 - ext{sb.y1} * sb.x2;
  const float det = stored(b_x * a_y - a_x * b_y);
  if (std::fabs(det) <= coincidence) {
    flag = 0;
    return;
  }
  xi = stored((b_x * a_c - a_x * b_c) / det + sx);
  if (!within(xi, a.min_x(), b.min_x(), a.max_x(), b.max_x())) {
    flag = 0;
    return;
  }
  yi = stored((a_y * b_c - b_y * a_c) / det + sy);
  if (!within(yi, a.min_y(), b.min_y(), a.max_y(), b.max_y())) flag = 0;
}

void triarea(float x1, float y1, float x2, float y2, float x3, float y3, float& a) {
  a = stored(((ext{x2} - x1) * (ext{y3} - y1) - (ext{x3} - x1) * (ext{y2} - y1)) / 2.0);
}

void ratiopt(float x1, float y1, float x2, float y2, float k, float& xo, float& yo) {
  if (std::fabs(ext{k} + 1.0) <= 1.0e-5f) {
    xo = marker_value;
    yo = marker_value;
    return;
  }
  xo = stored((x1 + ext{k} * x2) / (1.0 + k));
  yo = stored((y1 + ext{k} * y2) / (1.0 + k));
}

void offseg(int side, float x1, float y1, float x2, float y2, float d, float& ox1, float& oy1, float& ox2,
            float& oy2) {
  const float length = plane_distance(x1, y1, x2, y2);
  if (length < 1.0e-5f) {
    ox1 = oy1 = ox2 = oy2 = marker_value;
    return;
  }
  // (dy, -dx) / L is the unit normal on the right of P1 to P2.
  const float dx = stored(ext{x2} - x1);
  const float dy = stored(ext{y2} - y1);
  const auto moved = [&](float x, float y, float& ox, float& oy, double sign) {
    ox = stored(x + sign * d * dy / length);
    oy = stored(y - sign * d * dx / length);
  };
  float px1 = 0.0f, py1 = 0.0f;
  moved(x1, y1, px1, py1, 1.0);
  float area = 0.0f;
  triarea(px1, py1, x1, y1, x2, y2, area);
  // The area is negative when P1 + n lies on the right: side +1 then wants
  // the other side, and side -1 wants it whenever it lies on the left.
  const double sign = side * ext{area} < 0.0 ? -1.0 : 1.0;
  if (sign < 0.0) moved(x1, y1, px1, py1, sign);
  moved(x2, y2, ox2, oy2, sign);
  ox1 = px1;
  oy1 = py1;
}

void segnear(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float d, int& flag) {
  flag = 0;
  const Segment first{x1, y1, x2, y2};
  const Segment second{x3, y3, x4, y4};
  if (!(ext{second.min_x()} - d <= first.max_x() && first.min_x() <= ext{second.max_x()} + d &&
        ext{second.min_y()} - d <= first.max_y() && first.min_y() <= ext{second.max_y()} + d))
    return;

  struct Foot {
    float px, py;
    const Segment& on;
  };
  const Foot feet[] = {{x1, y1, second}, {x2, y2, second}, {x3, y3, first}, {x4, y4, first}};
  bool any_foot = false;
  for (const Foot& foot : feet) {
    int found = 0;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    footseg(found, foot.px, foot.py, 0.0f, foot.on.x1, foot.on.y1, 0.0f, foot.on.x2, foot.on.y2, 0.0f, fx, fy, fz);
    if (found != 1) continue;
    any_foot = true;
    // The sum of the coordinate distances, not the Euclidean one.
    if (std::fabs(ext{fx} - foot.px) + std::fabs(ext{fy} - foot.py) < d) {
      flag = 1;
      return;
    }
  }
  if (any_foot) {
    float xi = 0.0f, yi = 0.0f;
    interseg(flag, x1, y1, x2, y2, x3, y3, x4, y4, xi, yi);
  }
  if (flag != 0) return;
  if (plane_distance(x1, y1, x3, y3) < d || plane_distance(x1, y1, x4, y4) < d ||
      plane_distance(x2, y2, x3, y3) < d || plane_distance(x2, y2, x4, y4) < d)
    flag = 1;
}

void turnsign(float x1, float y1, float x2, float y2, float ox, float oy, int& s) {
  const float c = stored((ext{x1} - ox) * (ext{y2} - oy) - (ext{y1} - oy) * (ext{x2} - ox));
  s = c > 0.0f ? 1 : c < 0.0f ? -1 : 0;
}

void segsign(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int& s) {
  const float c = stored((ext{x2} - x1) * (ext{y4} - y3) - (ext{y2} - y1) * (ext{x4} - x3));
  if (std::fabs(c) < 1.0e-4f) s = 0;
  else s = c > 0.0f ? 1 : -1;
}

void extseg(float x1, float y1, float x2, float y2, float d, int end, float& xo, float& yo) {
  const bool at_first = end == 1;
  const float ex = at_first ? x1 : x2;
  const float ey = at_first ? y1 : y2;
  if (d < 1.0e-5f) {
    xo = ex;
    yo = ey;
    return;
  }
  const float length = plane_distance(x1, y1, x2, y2);
  if (length < 1.0e-5f) {
    xo = yo = marker_value;
    return;
  }
  // Away from the other end.
  const float fx = at_first ? x2 : x1;
  const float fy = at_first ? y2 : y1;
  xo = stored(ex + ext{d} * (ext{ex} - fx) / length);
  yo = stored(ey + ext{d} * (ext{ey} - fy) / length);
}

}  // namespace geometry
