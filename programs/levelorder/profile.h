// The library forms this program links: the current lock protocol, its
// own 140-parameter job parameter code, the safe-Z lookup that drops the
// sub-number of a tool above 1000, tool file names with sub-number, the
// current wildcard matcher, the allocator whose refusal names the size,
// the contour offset that stops with its own texts and the catalogue
// reader that keeps a backslash followed by n as two characters.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace levelorder {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "levelorder.cpp\t1.10 4/29/99 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::with_size;
  p.wildcard = services::WildcardForm::current;
  p.tool_file_names = services::ToolFileNames::with_sub_number;
  p.locks = services::LockForm::current;
  p.job_parameters = services::job_parameters_levelorder;
  p.safe_z_tool_remainder = true;
  p.contour_offset = services::ContourOffsetForm::levelorder;
  p.catalogue_newline_escape = false;
  return p;
}();

}  // namespace levelorder
