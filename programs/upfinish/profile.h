// The library forms this program links: the early lock protocol that
// leaves an empty lock file, the early zone and journal layer with
// data-base text reads that fill with blanks, its 100-parameter job
// parameter code, the early wildcard matcher and configuration loader,
// tool file names without sub-number, the allocator whose refusal names no
// size, the matrix library without rotation and holder kind, group boxes
// carried by all eight corners, the contour offset that stops the run, and
// the catalogue reader that keeps a backslash followed by n as it stands.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace upfinish {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "upfinish.cpp\t1.0 2024/06/12 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.tool_file_names = services::ToolFileNames::without_sub_number;
  p.locks = services::LockForm::early_empty;
  p.catalogue_newline_escape = false;
  p.environment_trace = services::EnvironmentTraceText::early;
  p.job_parameters = services::job_parameters_levelchain;
  p.zone_layer = services::ZoneLayer::early;
  p.zone_text_fill = services::ZoneTextFill::blanks;
  p.safe_z_tool_remainder = false;
  p.matrix_library = services::MatrixLibrary::without_rotation_and_holder;
  p.contour_offset = services::ContourOffsetForm::early;
  p.group_box = services::GroupBoxForm::all_corners;
  return p;
}();

}  // namespace upfinish
