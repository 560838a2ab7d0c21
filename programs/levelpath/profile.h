// The library forms this program links: tool file names without
// sub-number, the early lock protocol (pid without the zero byte), the
// early wildcard matcher, the allocator whose refusal names no size, the
// early configuration loader, its own 100-parameter job parameter code,
// data-base text reads that fill with blanks, the safe-Z lookup of the
// tool number as given, and the contour offset that stops the run.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace levelpath {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "levelpath.cpp\t1.0 2024/06/12 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.tool_file_names = services::ToolFileNames::without_sub_number;
  p.locks = services::LockForm::early_pid;
  p.catalogue_newline_escape = false;
  p.environment_trace = services::EnvironmentTraceText::early;
  p.job_parameters = services::job_parameters_levelpath;
  p.zone_layer = services::ZoneLayer::current;
  p.zone_text_fill = services::ZoneTextFill::blanks;
  p.safe_z_tool_remainder = false;
  p.matrix_library = services::MatrixLibrary::current;
  p.contour_offset = services::ContourOffsetForm::early;
  p.group_box = services::GroupBoxForm::current;
  return p;
}();

}  // namespace levelpath
