// The window file "$TMP/tslcon.dim": one unformatted sequential record of
// 20 bytes, xmin, ymin, xmax, ymax (32-bit reals, in this order) and the
// number of piece headers in the path record file (32-bit integer, the end
// record not counted). The window spans every contour point the ordering
// stage gathered, also those it later drops; without any point it keeps
// its start values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view window_file_name = "$TMP/tslcon.dim";
inline constexpr float window_start = 10000000.0f;

struct ContourWindow {
  float xmin = window_start;
  float ymin = window_start;
  float xmax = -window_start;
  float ymax = -window_start;
  std::int32_t pieces = 0;
  void include(float x, float y);  // widens the window to the point
  bool operator==(const ContourWindow&) const = default;
};

void write_window(int unit, const ContourWindow& window);
services::IoStatus read_window(int unit, ContourWindow& window);

bool write_window_file(const std::string& path, const ContourWindow& window);
// Nothing when the file is missing or its record is short.
std::optional<ContourWindow> read_window_file(const std::string& path);

}  // namespace chain_files
