/*
 * Writes and reads crossing files, record by record on a unit the caller opened or as a whole by
 * path. The whole-file functions are built on the record functions and hold their unit in an
 * object that closes it on every return. Level ends are added on writing and taken out on reading,
 * so callers see only the crossings grouped by level.
 */
#include "programs/chain_files/crossing_file.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"
#include "services/record_fields.h"

namespace chain_files {

using services::IoStatus;

CrossingRecord level_end_record(std::int16_t last_attribute) {
  return {level_end_value, level_end_value, level_end_value, level_end_kind, last_attribute};
}

void write_crossing_header(int unit, SectionDirection direction) {
  services::write_unformatted(unit, {crossing_header_value, static_cast<std::int32_t>(direction)});
}

void write_crossing(int unit, const CrossingRecord& r) {
  // The record of write_unformatted(unit, {x, y, z, kind, attribute}),
  // built without its item list: a slicing run writes a million of them.
  static services::RecordBuilder record;
  // The builder is shared by all calls to save allocations, so it must be emptied first or the
  // previous crossing would stay in the record; calls must not overlap.
  record.clear();
  record.real(r.x).real(r.y).real(r.z).int32(r.kind).int16(r.attribute);
  if (services::try_write_record(unit, record.record()) != IoStatus::ok) services::unit_error("write", unit);
}

IoStatus read_crossing_header(int unit, CrossingHeader& header) {
  return services::try_read_unformatted(unit, {header.value, header.direction});
}

IoStatus read_crossing(int unit, CrossingRecord& r) {
  return services::try_read_unformatted(unit, {r.x, r.y, r.z, r.kind, r.attribute});
}

bool write_crossing_file(const std::string& path, SectionDirection direction,
                         const std::vector<std::vector<CrossingRecord>>& levels) {
  const OpenUnit file(writing(path, services::Form::unformatted));
  if (!file.open()) return false;
  write_crossing_header(file.unit(), direction);
  // Set once for the file and not per level: after a crossing with attribute 1, an empty level
  // also ends with 1. Before any crossing it is 0.
  std::int16_t last_attribute = 0;
  for (const auto& level : levels) {
    for (const CrossingRecord& r : level) {
      write_crossing(file.unit(), r);
      last_attribute = r.attribute;
    }
    write_crossing(file.unit(), level_end_record(last_attribute));
  }
  return true;
}

std::optional<CrossingLevels> read_crossing_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::unformatted));
  if (!file.open()) return std::nullopt;
  CrossingLevels result;
  if (read_crossing_header(file.unit(), result.header) != IoStatus::ok) return std::nullopt;
  std::vector<CrossingRecord> level;
  bool in_level = false;
  for (;;) {
    CrossingRecord r;
    const IoStatus s = read_crossing(file.unit(), r);
    if (s == IoStatus::error) return std::nullopt;
    if (s == IoStatus::end_of_file) break;
    // The end is tested on x before the record is stored, so a crossing with x above 99998 would
    // close the level.
    if (r.is_level_end()) {
      result.levels.push_back(std::move(level));
      // A moved-from vector has no guaranteed contents; clearing it makes it a proper empty start
      // for the next level.
      level.clear();
      in_level = false;
    } else {
      level.push_back(r);
      in_level = true;
    }
  }
  // True only if crossings followed the last level end. A block cut off before its first crossing
  // leaves no entry and does not set the flag.
  if (in_level) {
    result.levels.push_back(std::move(level));
    result.last_level_open = true;
  }
  return result;
}

}  // namespace chain_files
