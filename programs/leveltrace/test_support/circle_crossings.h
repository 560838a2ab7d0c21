// Analytic crossing fixtures: the points where circular contours of one
// level cross the sections x = k d and y = k d, with the crossing kind and
// the point attribute the slicing stage would give them, in the order of
// the crossing files (sections by increasing coordinate, points along each
// section by increasing coordinate).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "programs/leveltrace/level_points.h"

namespace leveltrace::test_support {

// One crossing record of a crossing file, before the reader sorts it into
// the point lists.
struct CrossingRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  int kind = 0;                // 1 falling, 2 rising, along the section
  std::int16_t attribute = 0;  // 1 steep, 0 shallow
};

// A circular contour of the level. The ground inside is above the level for
// a boss and below it for a pocket, so the sections rise into a boss and fall
// into a pocket.
struct Circle {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 1.0;
  bool boss = true;
};

struct SectionGrid {
  float d = 1.0f;        // section spacing: sections at k d
  int first = -10;       // k of the first section
  int last = 10;         // k of the last section
  float z = 0.0f;        // the level
  // The flanks are cones of this slope; a crossing is steep when the slope
  // along its section reaches steep_tangent, as the slicing stage decides.
  double flank_slope = 1.0;
  double steep_tangent = 0.5;
};

// The records of one crossing file for the given circles. A section that
// only touches a circle gives no crossing there.
std::vector<CrossingRecord> circle_crossings(Family family, std::span<const Circle> circles,
                                             const SectionGrid& grid);

// The four point lists filled from the records of the two crossing files, as
// the reader of a level fills them.
LevelPoints lists_from_crossings(std::span<const CrossingRecord> x_file,
                                 std::span<const CrossingRecord> y_file);

// Both crossing files of the circles, sorted into the four lists.
LevelPoints level_of_circles(std::span<const Circle> circles, const SectionGrid& grid);

}  // namespace leveltrace::test_support
