/*
 * Samples the sphere on which the centre of a ball tool moves over a hemisphere, as runs along
 * pairs of neighbouring meridians, and hands the contours to the levelcorners writers.
 */
#include "tools/examplejob/example_model_section.h"

#include <cmath>
#include <numbers>

namespace example_job {
namespace {

using levelcorners::Point3;

constexpr int degrees_a_run = 1;
constexpr int runs_a_contour = 30;

}  // namespace

std::vector<levelcorners::FlatContour> hemisphere_centre_contours(double cx, double cy, double r, double plane,
                                                                  double rt) {
  const double radius = r + rt;
  const double degree = std::numbers::pi / 180.0;
  // From the pole down to the plate's tool-centre plane, a point every
  // degree and the last one on that plane.
  std::vector<double> polar;
  // At this angle the height is plane + radius * (rt / radius) = plane + rt. With r = 30 and rt =
  // 5 it is about 81.8 degrees, so the list holds 0 to 81 degrees and this angle, 83 values.
  const double base = std::acos(rt / radius);
  for (int k = 0; k * degree < base; ++k) polar.push_back(k * degree);
  polar.push_back(base);
  const auto point = [&](double polar_angle, int azimuth_degrees) -> Point3 {
    const double across = radius * std::sin(polar_angle);
    const double azimuth = azimuth_degrees * degree;
    return {static_cast<float>(cx + across * std::cos(azimuth)), static_cast<float>(cy + across * std::sin(azimuth)),
            static_cast<float>(plane + radius * std::cos(polar_angle))};
  };

  std::vector<levelcorners::FlatContour> contours;
  for (int first = 0; first < 360; first += runs_a_contour * degrees_a_run) {
    levelcorners::FlatContour& contour = contours.emplace_back();
    for (int azimuth = first; azimuth < first + runs_a_contour * degrees_a_run; azimuth += degrees_a_run) {
      std::vector<Point3>& run = contour.runs.emplace_back();
      for (auto p = polar.rbegin(); p != polar.rend(); ++p) run.push_back(point(*p, azimuth));
      // Starts after the pole, which the climb has just added; repeating it would put a segment of
      // no length into the run.
      for (auto p = polar.begin() + 1; p != polar.end(); ++p) run.push_back(point(*p, azimuth + degrees_a_run));
    }
    // Comes after the loop because the box has to cover all the runs of the contour.
    levelcorners::fit_box(contour);
  }
  return contours;
}

void write_model_section(const std::vector<levelcorners::FlatContour>& contours) {
  levelcorners::write_extra_offset(0.0f, 0.0f);
  levelcorners::write_flat_contours(contours);
}

}  // namespace example_job
