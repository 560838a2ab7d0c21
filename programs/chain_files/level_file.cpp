/*
 * Writes and reads the level file, one index and Z per line, on a caller's unit or as a whole. The
 * whole-file calls keep the order of the lines and neither sort nor renumber them.
 */
#include "programs/chain_files/level_file.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

using services::IoStatus;

void write_level(int unit, const Level& level) { services::write_list(unit, {level.index, level.z}); }

IoStatus read_level(int unit, Level& level) { return services::try_read_list(unit, {level.index, level.z}); }

// For callers that need no Z; a line whose Z is unreadable is not checked for it here.
IoStatus read_level_index(int unit, std::int32_t& index) { return services::try_read_list(unit, {index}); }

bool write_level_file(const std::string& path, const std::vector<Level>& levels) {
  const OpenUnit file(writing(path, services::Form::formatted));
  if (!file.open()) return false;
  for (const Level& level : levels) write_level(file.unit(), level);
  return true;
}

std::optional<std::vector<Level>> read_level_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::formatted));
  if (!file.open()) return std::nullopt;
  std::vector<Level> levels;
  for (;;) {
    Level level;
    const IoStatus s = read_level(file.unit(), level);
    // An empty file gives an empty list, which differs from the nothing returned for a missing
    // one.
    if (s == IoStatus::end_of_file) return levels;
    if (s == IoStatus::error) return std::nullopt;
    levels.push_back(level);
  }
}

}  // namespace chain_files
