/*
 * Stores one start point as a line of text and reads it back, either whole or just x and y. The
 * file functions add the opening of the unit and a status check.
 */
#include "programs/chain_files/start_point.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

void write_start_point(int unit, const StartPoint& p) { services::write_list(unit, {p.x, p.y, p.z}); }

services::IoStatus read_start_point(int unit, StartPoint& p) { return services::try_read_list(unit, {p.x, p.y, p.z}); }

services::IoStatus read_start_xy(int unit, StartPoint& p) { return services::try_read_list(unit, {p.x, p.y}); }

bool write_start_point_file(const std::string& path, const StartPoint& point) {
  const OpenUnit file(writing(path, services::Form::formatted));
  if (!file.open()) return false;
  write_start_point(file.unit(), point);
  return true;
}

std::optional<StartPoint> read_start_point_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::formatted));
  StartPoint p;
  // The open test comes first, so a unit that failed to open is not read; end of file counts as
  // failure too.
  if (!file.open() || read_start_point(file.unit(), p) != services::IoStatus::ok) return std::nullopt;
  return p;
}

}  // namespace chain_files
