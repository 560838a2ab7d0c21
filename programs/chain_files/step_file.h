// The step file "$TMP/opt01": one list-directed line of the section
// spacing d, the real 0.05 and two integers 0. Readers use d only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view step_file_name = "$TMP/opt01";

void write_step(int unit, float spacing);
// The first value of the line.
services::IoStatus read_step_spacing(int unit, float& spacing);

bool write_step_file(const std::string& path, float spacing);
std::optional<float> read_step_file(const std::string& path);

}  // namespace chain_files
