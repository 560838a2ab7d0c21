// The library forms this program links: tool file names without
// sub-number, the early wildcard matcher and the allocator whose refusal
// names no size.
#pragma once

#include "services/library_profile.h"

namespace leveltrace {

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.tool_file_names = services::ToolFileNames::without_sub_number;
  return p;
}();

}  // namespace leveltrace
