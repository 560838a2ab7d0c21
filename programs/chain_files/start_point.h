// The start point file "$TMP/point.ini": one list-directed line of three
// reals, x, y and z of the highest contour point (0, 0, -99999 without any).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view start_point_name = "$TMP/point.ini";

struct StartPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = -99999.0f;
  bool operator==(const StartPoint&) const = default;
};

void write_start_point(int unit, const StartPoint& point);
services::IoStatus read_start_point(int unit, StartPoint& point);
// x and y only, for the readers that take the z from elsewhere: a line of
// two values reads as well. The z of point is left as it was.
services::IoStatus read_start_xy(int unit, StartPoint& point);

bool write_start_point_file(const std::string& path, const StartPoint& point);
std::optional<StartPoint> read_start_point_file(const std::string& path);

}  // namespace chain_files
