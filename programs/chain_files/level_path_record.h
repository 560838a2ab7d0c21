// Level path records: the 20-byte variant of the path record in the
// working files of the level chaining program ("$TMP/tslcon.sup",
// "$TMP/tslcon.int", "$TMP/tslcon.tmp"), one record of an unformatted
// sequential file:
//   x, y, z (32-bit reals), move kind (32-bit integer, -1003 or -1001),
//   level number (32-bit integer, 1000 minus the level index of the
//   contour table, so that a higher level has a larger number)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/io_items.h"

namespace chain_files {

struct LevelPathRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t kind = 0;
  std::int32_t level = 0;
  bool operator==(const LevelPathRecord&) const = default;
};

inline constexpr std::int32_t level_number_base = 1000;
inline std::int32_t level_number(std::int32_t level_index) { return level_number_base - level_index; }

void write_level_path_record(int unit, const LevelPathRecord& record);
services::IoStatus read_level_path_record(int unit, LevelPathRecord& record);

// Whole files, the records in order. False when the file cannot be
// created; nothing when it is missing or a record is short.
bool write_level_path_file(const std::string& path, const std::vector<LevelPathRecord>& records);
std::optional<std::vector<LevelPathRecord>> read_level_path_file(const std::string& path);

}  // namespace chain_files
