// The library forms this program links: tool file names without
// sub-number, the early wildcard matcher, the allocator whose refusal
// names no size, and the early configuration loader (a backslash before
// an n kept as two characters, the older loading trace).
#pragma once

#include "services/library_profile.h"

namespace leveltrace {

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.tool_file_names = services::ToolFileNames::without_sub_number;
  p.catalogue_newline_escape = false;
  p.environment_trace = services::EnvironmentTraceText::early;
  return p;
}();

}  // namespace leveltrace
