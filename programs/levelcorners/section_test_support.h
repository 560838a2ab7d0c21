// A prepared model built in memory by test code, without its files: flat
// contours in the point stream and curve tubes in the curve table, so that
// a cut at a level gives segments and circles chosen by the test.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/levelcorners/contour_points.h"
#include "programs/levelcorners/model_section.h"
#include "programs/levelcorners/section_result.h"

namespace levelcorners::testing {

// One flat contour of the given runs, its box spanning -100 to 100.
inline void add_flat_contour(const std::vector<std::vector<Point3>>& runs) {
  ModelSection& m = model_section();
  if (m.fx.empty()) m.fx = m.fy = m.fz = {0.0f};
  const FlatHeader h{.xmin = -100, .xmax = 100, .ymin = -100, .ymax = 100, .zmin = -100, .zmax = 100,
                     .start = static_cast<int>(m.fx.size()) - 1};
  auto put = [&m](Point3 p) {
    m.fx.push_back(p.x), m.fy.push_back(p.y), m.fz.push_back(p.z);
  };
  for (const auto& run : runs) {
    put({static_cast<float>(run.size()), 0, 0});
    for (const Point3& p : run) put(p);
  }
  put({0, 0, 0});
  m.stream_count = m.cap = static_cast<int>(m.fx.size()) - 1;
  m.flats.push_back(h);
  m.nflat = static_cast<int>(m.flats.size());
}

// Vertical walls of the tool-centre surface, each from a to b, from 50
// below to 50 above z = 0: every level between cuts each wall into the
// segment from a to b. A run climbs at a, runs along the top and comes
// down at b, so its first and third edges cross the level.
inline void add_walls(const std::vector<std::pair<PlanePoint, PlanePoint>>& walls) {
  std::vector<std::vector<Point3>> runs;
  for (const auto& [a, b] : walls)
    runs.push_back({{a.x, a.y, -50}, {a.x, a.y, 50}, {b.x, b.y, 50}, {b.x, b.y, -50}});
  add_flat_contour(runs);
}

// The walls of the square box [x0, x1] by [y0, y1], counter-clockwise.
inline void add_box(float x0, float y0, float x1, float y1) {
  add_walls({{{x0, y0}, {x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x0, y1}}, {{x0, y1}, {x0, y0}}});
}

// One curve tube of the points, its box spanning -100 to 100.
inline void add_curve_tube(const std::vector<Point3>& points, std::int32_t kind, float rt) {
  ModelSection& m = model_section();
  CurveTube t{.xmin = -100, .xmax = 100, .ymin = -100, .ymax = 100, .first = m.curve_count + 1, .last = 0,
              .kind = kind, .rt = rt};
  for (const Point3& p : points) m.curve.push_back(p);
  m.curve_count += static_cast<int>(points.size());
  t.last = m.curve_count;
  m.elements.emplace_back(t);
  m.nelem = static_cast<int>(m.elements.size());
}

// A vertical pin of radius r at c, above every level: its one curve point
// is cut into the level circle of radius r.
inline void add_pin(PlanePoint c, float r) {
  add_curve_tube({{c.x, c.y, 50}, {separator_limit + 1, 0, 0}}, tube_visu, static_cast<float>(r - 0.015));
}

// Forgets the model and the last section around each test.
struct SectionModelGuard {
  SectionModelGuard() { clear(); }
  ~SectionModelGuard() { clear(); }
  static void clear() {
    reset_model_section();
    reset_section_result();
  }
};

}  // namespace levelcorners::testing
