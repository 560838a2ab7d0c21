/*
 * Measures traced contours against the circles they came from, so a test can compare numbers
 * instead of point lists. contours_of pairs the pieces, joined makes one polyline of a pair, and
 * the measures work on that polyline. They share offset, the distance from the circle's line
 * relative to its radius.
 */
#include "programs/leveltrace/test_support/contour_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "programs/leveltrace/trace_spacing.h"

namespace leveltrace::test_support {

std::vector<TracedContour> contours_of(const std::vector<ContourPiece>& pieces) {
  std::vector<TracedContour> contours;
  if (pieces.size() % 2 != 0) return contours;
  // The pairs point into pieces, so that vector must outlive them and must not grow meanwhile.
  for (std::size_t n = 0; n < pieces.size(); n += 2) contours.push_back({&pieces[n], &pieces[n + 1]});
  return contours;
}

std::vector<ContourPoint> joined(const TracedContour& contour) {
  std::vector<ContourPoint> line;
  const auto& back = contour.reverse->points;
  // Stops before back[0], the start point that the forward piece brings itself: back S, b1, b2 and
  // forward S, f1 give b2, b1, S, f1.
  for (std::size_t n = back.size(); n > 1; --n) line.push_back(back[n - 1]);
  line.insert(line.end(), contour.forward->points.begin(), contour.forward->points.end());
  return line;
}

namespace {

double offset(const ContourPoint& p, const Circle& circle) {
  return std::fabs(std::hypot(p.x - circle.cx, p.y - circle.cy) - circle.radius) / circle.radius;
}

}  // namespace

double worst_offset(const std::vector<ContourPoint>& line, const Circle& circle) {
  double worst = 0.0;
  for (const auto& p : line) worst = std::max(worst, offset(p, circle));
  return worst;
}

double winding(const std::vector<ContourPoint>& line, const Circle& circle) {
  double sum = 0.0;
  int sense = 0;
  for (std::size_t n = 1; n < line.size(); ++n) {
    const double a0 = std::atan2(line[n - 1].y - circle.cy, line[n - 1].x - circle.cx);
    const double a1 = std::atan2(line[n].y - circle.cy, line[n].x - circle.cx);
    // Takes the shorter way round where atan2 jumps: from 170 to -170 degrees the difference of
    // -340 becomes +20.
    double step = std::remainder(a1 - a0, 2.0 * std::numbers::pi);
    const int s = step > 0.0 ? 1 : -1;
    if (sense != 0 && s != sense) return std::numeric_limits<double>::quiet_NaN();
    sense = s;
    sum += step;
  }
  return sum / (2.0 * std::numbers::pi);
}

double expected_winding(const Circle& circle, int direction) { return circle.boss ? -direction : direction; }

double longest_step(const std::vector<ContourPoint>& line) {
  double longest = 0.0;
  for (std::size_t n = 1; n < line.size(); ++n)
    longest = std::max(longest, std::hypot(double{line[n].x} - line[n - 1].x, double{line[n].y} - line[n - 1].y));
  return longest;
}

double longest_trace_step(float d) {
  // For d = 1, r is about 1.01 and half about 1.313, so the corner lies about 1.857 away.
  const double half = 1.3 * double{make_spacing(d).r};
  return std::hypot(half, half);
}

int circle_of(const ContourPoint& p, const std::vector<Circle>& circles) {
  for (std::size_t n = 0; n < circles.size(); ++n) {
    // The tolerance is relative: at radius 10 a point may lie 0.0001 off the line. The first
    // circle that fits wins.
    if (offset(p, circles[n]) < 1e-5) return static_cast<int>(n);
  }
  return -1;
}

}  // namespace leveltrace::test_support
