/*
 * Writes and reads path records that carry a level number, singly on a caller's unit or as a whole
 * file. The whole-file calls use the single-record ones and treat the file as a flat list.
 */
#include "programs/chain_files/level_path_record.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

using services::IoStatus;

// The reader below must list the same fields in the same order, as nothing in the record names
// them.
void write_level_path_record(int unit, const LevelPathRecord& r) {
  services::write_unformatted(unit, {r.x, r.y, r.z, r.kind, r.level});
}

IoStatus read_level_path_record(int unit, LevelPathRecord& r) {
  return services::try_read_unformatted(unit, {r.x, r.y, r.z, r.kind, r.level});
}

bool write_level_path_file(const std::string& path, const std::vector<LevelPathRecord>& records) {
  const OpenUnit file(writing(path, services::Form::unformatted));
  if (!file.open()) return false;
  for (const LevelPathRecord& r : records) write_level_path_record(file.unit(), r);
  return true;
}

// Records with 99999.0 coordinates come back in the list like the others; grouping them is left to
// the caller.
std::optional<std::vector<LevelPathRecord>> read_level_path_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::unformatted));
  if (!file.open()) return std::nullopt;
  std::vector<LevelPathRecord> records;
  for (;;) {
    LevelPathRecord r;
    const IoStatus s = read_level_path_record(file.unit(), r);
    if (s == IoStatus::end_of_file) return records;
    if (s == IoStatus::error) return std::nullopt;
    records.push_back(r);
  }
}

}  // namespace chain_files
