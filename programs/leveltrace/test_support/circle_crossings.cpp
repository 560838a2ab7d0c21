#include "programs/leveltrace/test_support/circle_crossings.h"

#include <algorithm>
#include <cmath>

namespace leveltrace::test_support {

namespace {

struct Hit {
  double along;  // coordinate along the section
  CrossingRecord record;
};

// The crossings of one section with one circle, lower coordinate first.
void section_hits(Family family, double c, const Circle& circle, const SectionGrid& grid,
                  std::vector<Hit>& hits) {
  const bool x_sections = family == Family::x_sections;
  const double offset = c - (x_sections ? circle.cx : circle.cy);
  const double h2 = circle.radius * circle.radius - offset * offset;
  if (!(h2 > 0.0)) return;
  const double h = std::sqrt(h2);
  const double centre_along = x_sections ? circle.cy : circle.cx;
  for (const double side : {-1.0, 1.0}) {
    const double along = centre_along + side * h;
    // The flank falls away from a boss: along the section the ground rises
    // on entering it and falls on leaving it; a pocket the other way round.
    const bool entering = side < 0.0;
    CrossingRecord r;
    r.x = static_cast<float>(x_sections ? c : along);
    r.y = static_cast<float>(x_sections ? along : c);
    r.z = grid.z;
    r.kind = entering == circle.boss ? 2 : 1;
    // Slope along the section: the flank slope times the component of the
    // outward normal along the section.
    const double normal_along = side * h / circle.radius;
    r.attribute = std::fabs(grid.flank_slope * normal_along) >= grid.steep_tangent ? 1 : 0;
    hits.push_back({along, r});
  }
}

}  // namespace

std::vector<CrossingRecord> circle_crossings(Family family, std::span<const Circle> circles,
                                             const SectionGrid& grid) {
  std::vector<CrossingRecord> records;
  for (int k = grid.first; k <= grid.last; ++k) {
    const double c = static_cast<float>(static_cast<double>(k) * grid.d);
    std::vector<Hit> hits;
    for (const Circle& circle : circles) section_hits(family, c, circle, grid, hits);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.along < b.along; });
    for (const Hit& hit : hits) records.push_back(hit.record);
  }
  return records;
}

LevelPoints lists_from_crossings(std::span<const CrossingRecord> x_file,
                                 std::span<const CrossingRecord> y_file) {
  LevelPoints points;
  const auto fill = [&points](Family family, std::span<const CrossingRecord> file) {
    for (const CrossingRecord& r : file) {
      points.list(list_for_crossing(family, static_cast<float>(r.kind)))
          .append(r.x, r.y, r.z, r.attribute);
    }
  };
  fill(Family::x_sections, x_file);
  fill(Family::y_sections, y_file);
  return points;
}

LevelPoints level_of_circles(std::span<const Circle> circles, const SectionGrid& grid) {
  const auto x_file = circle_crossings(Family::x_sections, circles, grid);
  const auto y_file = circle_crossings(Family::y_sections, circles, grid);
  return lists_from_crossings(x_file, y_file);
}

}  // namespace leveltrace::test_support
