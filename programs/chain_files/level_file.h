// The level file "$TMP/level.tov": one list-directed line per level, the
// highest level first: the level index (1, 2, ...) and the level Z, which
// is the Z the crossing files are cut at (machining level plus tool radius).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view level_file_name = "$TMP/level.tov";
inline constexpr int level_file_capacity = 5000;  // lines

struct Level {
  std::int32_t index = 0;
  float z = 0.0f;
  bool operator==(const Level&) const = default;
};

void write_level(int unit, const Level& level);
services::IoStatus read_level(int unit, Level& level);
// Only the first integer of the next line; the rest of the line is passed over.
services::IoStatus read_level_index(int unit, std::int32_t& index);

bool write_level_file(const std::string& path, const std::vector<Level>& levels);
// Nothing when the file is missing or a line does not read.
std::optional<std::vector<Level>> read_level_file(const std::string& path);

}  // namespace chain_files
