// The contour point file "$TMP/tslcon.res": direct access, unformatted,
// records of 16 bytes. Record 1 holds the header value (32-bit real, 2.0)
// in its first four bytes; records 2, 3, ... one contour point each: x, y,
// z (32-bit reals) and the point attribute (16-bit integer). The bytes not
// written are those of an unwritten direct record; readers never look at them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/file_units.h"

namespace chain_files {

inline constexpr std::string_view contour_points_name = "$TMP/tslcon.res";
inline constexpr int contour_point_record_length = 16;
inline constexpr int first_point_record = 2;

struct StoredPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int16_t attribute = 0;
  bool operator==(const StoredPoint&) const = default;
};

// The request that opens the file: a new file when writing (an old one of
// the name must have been deleted), an existing one when reading.
services::UnitRequest contour_points_request(int unit, const std::string& path, services::Disposition disposition);

void write_contour_header(int unit, float value);
void write_contour_point(int unit, int record, const StoredPoint& point);
services::IoStatus read_contour_header(int unit, float& value);
services::IoStatus read_contour_point(int unit, int record, StoredPoint& point);

struct ContourPoints {
  float header = 0.0f;
  std::vector<StoredPoint> points;  // records 2, 3, ... in order
};
// Nothing when the file is missing or has no first record.
std::optional<ContourPoints> read_contour_points(const std::string& path);

}  // namespace chain_files
