// Crossing files "$TMP/dz.x" and "$TMP/dz.y": the points where the section
// profiles at constant x (dz.x) or constant y (dz.y) cross each Z level.
// Unformatted sequential:
//   header      2.0 (32-bit real), 0 in dz.x or 1 in dz.y (32-bit integer)
//   crossing    x, y, Z (32-bit reals), kind (32-bit integer: 1 falling,
//               2 rising along the section), attribute (16-bit: 1 steep)
//   level end   99999.0 three times, the integer 999, a 16-bit attribute
//               (the last crossing's so far in the run; no meaning of its own)
// One block of crossings closed by a level end record per line of the
// level file, in the same order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view crossing_x_name = "$TMP/dz.x";
inline constexpr std::string_view crossing_y_name = "$TMP/dz.y";

// Which sections a crossing file cuts, as its header records it.
enum class SectionDirection : std::int32_t { constant_x = 0, constant_y = 1 };

struct CrossingHeader {
  float value = 2.0f;
  std::int32_t direction = 0;
  bool operator==(const CrossingHeader&) const = default;
};

inline constexpr float crossing_header_value = 2.0f;
inline constexpr float level_end_value = 99999.0f;
inline constexpr std::int32_t level_end_kind = 999;

struct CrossingRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t kind = 0;
  std::int16_t attribute = 0;
  // Readers know a level end by its x alone.
  bool is_level_end() const { return x > 99998.0f; }
  bool operator==(const CrossingRecord&) const = default;
};

CrossingRecord level_end_record(std::int16_t last_attribute);

// Record by record, on a unit the caller opened.
void write_crossing_header(int unit, SectionDirection direction);
void write_crossing(int unit, const CrossingRecord& record);
services::IoStatus read_crossing_header(int unit, CrossingHeader& header);
services::IoStatus read_crossing(int unit, CrossingRecord& record);

// A whole crossing file: the crossings of each level, level ends left out.
struct CrossingLevels {
  CrossingHeader header;
  std::vector<std::vector<CrossingRecord>> levels;
  // The last block had no level end record (the writer died); it is kept
  // in levels as the last entry.
  bool last_level_open = false;
};

// Writes the header, then every level closed by its level end record
// (attribute as the slicing stage carries it). False when the file cannot
// be created.
bool write_crossing_file(const std::string& path, SectionDirection direction,
                         const std::vector<std::vector<CrossingRecord>>& levels);
// Nothing when the file is missing, has no header or holds a bad record.
std::optional<CrossingLevels> read_crossing_file(const std::string& path);

}  // namespace chain_files
