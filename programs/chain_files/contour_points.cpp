/*
 * Writes and reads contour points by record number, with the header value in record 1 and the
 * points from record 2 on. The single-record calls work on a unit the caller opened;
 * read_contour_points opens its own and goes through the file with them.
 */
#include "programs/chain_files/contour_points.h"

#include "programs/chain_files/chain_units.h"

namespace chain_files {

using services::IoStatus;

services::UnitRequest contour_points_request(int unit, const std::string& path, services::Disposition disposition) {
  return {unit, path, disposition, services::Form::unformatted, services::Access::direct,
          contour_point_record_length};
}

void write_contour_header(int unit, float value) { services::write_direct(unit, 1, {value}); }

void write_contour_point(int unit, int record, const StoredPoint& p) {
  services::write_direct(unit, record, {p.x, p.y, p.z, p.attribute});
}

IoStatus read_contour_header(int unit, float& value) { return services::try_read_direct(unit, 1, {value}); }

// Takes 14 of the record's 16 bytes; the field order must match write_contour_point.
IoStatus read_contour_point(int unit, int record, StoredPoint& p) {
  return services::try_read_direct(unit, record, {p.x, p.y, p.z, p.attribute});
}

std::optional<ContourPoints> read_contour_points(const std::string& path) {
  const OpenUnit file(contour_points_request(next_free_unit(), path, services::Disposition::old_file));
  ContourPoints result;
  if (!file.open() || read_contour_header(file.unit(), result.header) != IoStatus::ok) return std::nullopt;
  // No count is stored, so reading stops at the first record past the end. points[i] comes from
  // record i + 2.
  for (int record = first_point_record;; ++record) {
    StoredPoint p;
    const IoStatus s = read_contour_point(file.unit(), record, p);
    if (s == IoStatus::end_of_file) return result;
    if (s == IoStatus::error) return std::nullopt;
    result.points.push_back(p);
  }
}

}  // namespace chain_files
