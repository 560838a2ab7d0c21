// Contour files as leveltrace leaves them, written by program tests that
// start the chain after tracing: the contour point file (records from 2)
// and one contour table line per contour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/chain_files/contour_points.h"

namespace test_support {

struct TracedContour {
  std::int32_t level = 1;
  std::vector<chain_files::StoredPoint> points;
  std::int32_t direction = 1;
};

// "tslcon.res" and "tslcon.tab" in the directory tmp; false when one of
// them cannot be written.
bool write_traced_contours(const std::string& tmp, const std::vector<TracedContour>& contours);

}  // namespace test_support
