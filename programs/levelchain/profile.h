// The library forms this program links: the early allocator that names no
// size, the early wildcard matcher, the early lock protocol that leaves an
// empty lock file, its 100-parameter job parameter code, the early zone and
// journal layer with data-base text reads that fill with blanks, the matrix
// library without rotation and holder kind, group boxes carried by all
// eight corners and the contour offset that stops the run.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace levelchain {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "levelchain.cpp\t1.20 7/15/96 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.alloc_failure_text = services::AllocFailureText::without_size;
  p.wildcard = services::WildcardForm::early;
  p.locks = services::LockForm::early_empty;
  p.job_parameters = services::job_parameters_levelchain;
  p.zone_layer = services::ZoneLayer::early;
  p.zone_text_fill = services::ZoneTextFill::blanks;
  p.matrix_library = services::MatrixLibrary::without_rotation_and_holder;
  p.group_box = services::GroupBoxForm::all_corners;
  p.contour_offset = services::ContourOffsetForm::early;
  return p;
}();

}  // namespace levelchain
