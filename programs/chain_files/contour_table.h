// The contour table "$TMP/tslcon.tab": one list-directed line of four
// integers per contour piece: its first and last record in the contour
// point file (inclusive), its level index (the line of the level file) and
// its direction (+1 or -1). Pieces follow each other without gap: each
// first record is the previous last plus one, the first piece starts at 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view contour_table_name = "$TMP/tslcon.tab";

struct ContourEntry {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t level = 0;
  std::int32_t direction = 0;
  bool operator==(const ContourEntry&) const = default;
};

void write_contour_entry(int unit, const ContourEntry& entry);
services::IoStatus read_contour_entry(int unit, ContourEntry& entry);

bool write_contour_table(const std::string& path, const std::vector<ContourEntry>& entries);
std::optional<std::vector<ContourEntry>> read_contour_table(const std::string& path);

}  // namespace chain_files
