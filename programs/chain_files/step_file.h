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

// The messages of the stop for a section spacing that is not above 0: the
// step file's, or parameter 7, which a reader takes without the step file.
inline constexpr std::string_view step_spacing_fault = "section spacing <= 0 in opt01";
inline constexpr std::string_view parameter_spacing_fault = "section spacing <= 0 : job parameter 7";

bool write_step_file(const std::string& path, float spacing);
std::optional<float> read_step_file(const std::string& path);

}  // namespace chain_files
