// The files in which the application leaves levelcorners the model around
// the job, prepared outside the chain for the job's tool: the extra offset
// and the flat contours of the tool-centre surface. levelcorners reads them
// (model_section.h); the writers are the application's side of the same
// layouts, for the example job and the tests.
//
// "$TMP/para.tmp"  formatted: two reals, the first not read back, the
//                  second the extra radial offset b.
// "$TMP/ftp1.tmp"  direct, 30-byte records: record 1 the number H of the
//                  last header record; records 2 to H one flat contour
//                  each, its box (xmin, xmax, ymin, ymax, zmin, zmax) and g,
//                  the ftp2 record just before its first run count.
// "$TMP/ftp2.tmp"  direct, 12-byte records: record 1 the number of the last
//                  record written; from record g + 1 of a contour its runs,
//                  each a point count n and n records x, y, z, then a count
//                  0 that ends the contour.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "programs/levelcorners/model_section.h"

namespace levelcorners {

inline constexpr std::string_view extra_offset_file = "$TMP/para.tmp";
inline constexpr std::string_view flat_header_file = "$TMP/ftp1.tmp";
inline constexpr std::string_view flat_run_file = "$TMP/ftp2.tmp";
inline constexpr int flat_header_length = 30;
inline constexpr int flat_run_length = 12;

// A flat contour: its box and its runs, each a 3-D polyline that a level
// cuts on its own.
struct FlatContour {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  std::vector<std::vector<Point3>> runs;
};

// The box of the contour's points.
void fit_box(FlatContour& contour);

// Writes "$TMP/para.tmp".
void write_extra_offset(float first, float offset);
// Writes "$TMP/ftp1.tmp" and "$TMP/ftp2.tmp" anew; returns each contour's g.
std::vector<std::int32_t> write_flat_contours(const std::vector<FlatContour>& contours);

}  // namespace levelcorners
