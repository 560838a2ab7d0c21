// The library forms this program links: the early lock protocol (pid
// without the zero byte), the early wildcard matcher, the allocator whose
// refusal names no size, the early configuration loader, tool file names
// with sub-number, its own job parameter code, data-base text reads that
// fill with blanks, the safe-Z lookup that drops the sub-number of a
// tool above 1000, and the contour offset that stops the run when it fails.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace levelslice {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "levelslice.cpp\t1.0 2024/06/12 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.tool_file_names = services::ToolFileNames::with_sub_number;
  p.locks = services::LockForm::early_pid;
  p.catalogue_newline_escape = false;
  p.environment_trace = services::EnvironmentTraceText::early;
  p.job_parameters = services::job_parameters_levelslice;
  p.zone_text_fill = services::ZoneTextFill::blanks;
  p.safe_z_tool_remainder = true;
  p.contour_offset = services::ContourOffsetForm::early;
  return p;
}();

}  // namespace levelslice
