// cur11s: the offset of every contour of a point list.
#include "geometry/contour_offset.h"

#include <cmath>
#include <cstddef>

#include "geometry/contour_tests.h"
#include "geometry/marker.h"
#include "geometry/offset_failure.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "geometry/space_geometry.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// Ends of a contour closer than this are joined; farther, it is open.
constexpr float closing_gap = 0.2f;
constexpr float orientation_sample = 0.2f;
constexpr float same_point = 0.001f;
constexpr float trim_raise = 0.05f;

bool within(float x1, float y1, float x2, float y2, float gap) {
  return std::fabs(ext{x1} - x2) <= gap && std::fabs(ext{y1} - y2) <= gap;
}

enum class Pass { done, stopped, vanished };

// One pass over the list at distance dd: the offsets of all contours as
// pieces of one result list.
class ContourPass {
 public:
  explicit ContourPass(float dd) : dd_(dd) {}

  Pass run(const PointsView& in, int& ier) {
    PlanePoints k;
    for (int i = 1; i <= in.n; ++i) {
      if (!is_marker(in.px(i))) {
        if (k.empty() || in.px(i) != k.last_x() || in.py(i) != k.last_y()) k.push(in.px(i), in.py(i));
        continue;
      }
      if (k.empty()) continue;
      const Pass pass = end_contour(k, ier);
      if (pass != Pass::done) return pass;
      k.clear();
    }
    return Pass::done;
  }

  PlanePoints result;
  std::vector<int> ends;

 private:
  Pass stop(OffsetFailure failure, int& ier) {
    ier = offset_failure(failure);
    return Pass::stopped;
  }

  Pass end_contour(PlanePoints& k, int& ier) {
    // A contour that holds the whole capacity has no room for its closing point.
    if (k.count() >= offset_contour_points) return stop(OffsetFailure::contour_full, ier);
    float gap = 0.0f;
    dist3d(k.px(1), k.py(1), 0.0f, k.last_x(), k.last_y(), 0.0f, gap);
    if (gap >= closing_gap) return stop(OffsetFailure::open_contour, ier);
    if (gap > 0.0f) k.push(k.px(1), k.py(1));
    float sample = orientation_sample;
    int dir = 1;
    contdir(k.count(), k.x, k.y, sample, dir);
    int n = k.count();
    int count = 0;
    int status = offset_status::ok;
    std::vector<float> ox, oy;
    offcont(dir, dd_, n, k.x, k.y, count, ox, oy, status);
    // A contour that failed leaves its status even when later ones succeed.
    if (ier == offset_status::ok) ier = status;
    if (dir == 1 && count == 0) return Pass::vanished;
    return add_pieces(PointsView(count, ox, oy)) ? Pass::done : stop(OffsetFailure::result_full, ier);
  }

  // Each run of points between markers becomes a piece.
  bool add_pieces(const PointsView& offset) {
    start_ = 0;
    for (int j = 1; j <= offset.n; ++j) {
      if (is_marker(offset.px(j))) {
        if (start_ > 0 && !end_piece()) return false;
        continue;
      }
      const float x = offset.px(j), y = offset.py(j);
      if (start_ > 0 && result.count() >= 2 && within(x, y, result.last_x(), result.last_y(), same_point)) continue;
      result.push(x, y);
      if (start_ == 0) start_ = result.count();
      if (result.count() >= offset_result_points) return false;
    }
    return start_ == 0 || end_piece();
  }

  // A piece whose first and last segments cross starts and ends at the
  // crossing, so that its overshoot is cut off.
  bool end_piece() {
    const int s = start_;
    const int e = result.count();
    start_ = 0;
    if (e - s > 3) {
      int flag = 0;
      float xi = 0.0f, yi = 0.0f;
      interseg(flag, result.px(s), result.py(s), result.px(s + 1), result.py(s + 1), result.px(e - 1),
               result.py(e - 1), result.px(e), result.py(e), xi, yi);
      if (flag == 1 && xi < marker_limit && !within(xi, yi, result.px(s), result.py(s), same_point)) {
        result.set(s, xi, yi);
        result.pop();
        result.set(e - 1, xi, yi);
      }
    }
    ends.push_back(result.count());
    return ends.size() < static_cast<std::size_t>(offset_pieces);
  }

  float dd_;
  int start_ = 0;  // the current piece's first point in the result, 0 before it has one
};

}  // namespace

void cur11s(float d, int n, std::span<const float> x, std::span<const float> y, int& m, std::vector<float>& xo,
            std::vector<float>& yo, int& ier) {
  const PointsView in(n, x, y);
  float dd = d;
  bool retried = false;
  for (;;) {
    ier = offset_status::ok;
    ContourPass pass(dd);
    if (pass.run(in, ier) != Pass::done || pass.ends.empty() || pass.result.empty())
      return PlanePoints().give(m, xo, yo);
    int flag = 0;
    trimlps(pass.result.count(), static_cast<int>(pass.ends.size()), pass.result.x, pass.result.y, pass.ends, m, xo,
            yo, flag);
    if (flag == 0) return;
    if (retried) {
      ier = offset_failure(OffsetFailure::trim_not_closed);
      return PlanePoints().give(m, xo, yo);
    }
    dd = stored(ext{dd} + trim_raise);
    retried = true;
  }
}

}  // namespace geometry
