/*
 * Writes and reads the contour table one entry per line, either on a caller's unit or as a whole
 * file. The whole-file calls loop over the single-entry ones, so the field order is set in one
 * pair of functions.
 */
#include "programs/chain_files/contour_table.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

using services::IoStatus;

void write_contour_entry(int unit, const ContourEntry& e) {
  services::write_list(unit, {e.first, e.last, e.level, e.direction});
}

IoStatus read_contour_entry(int unit, ContourEntry& e) {
  return services::try_read_list(unit, {e.first, e.last, e.level, e.direction});
}

// Entries go out as given: the caller keeps them gapless, such as 2 to 5 and then 6 to 9.
bool write_contour_table(const std::string& path, const std::vector<ContourEntry>& entries) {
  const OpenUnit file(writing(path, services::Form::formatted));
  if (!file.open()) return false;
  for (const ContourEntry& e : entries) write_contour_entry(file.unit(), e);
  return true;
}

std::optional<std::vector<ContourEntry>> read_contour_table(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::formatted));
  if (!file.open()) return std::nullopt;
  std::vector<ContourEntry> entries;
  for (;;) {
    ContourEntry e;
    const IoStatus s = read_contour_entry(file.unit(), e);
    if (s == IoStatus::end_of_file) return entries;
    if (s == IoStatus::error) return std::nullopt;
    entries.push_back(e);
  }
}

}  // namespace chain_files
