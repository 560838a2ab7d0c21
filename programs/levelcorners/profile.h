// The library forms this program links: every current form (the lock
// protocol, the 140-parameter job parameter code, tool file names with
// sub-number, the catalogue reader that turns a backslash followed by n
// into a line feed) and the contour offset that returns its status.
#pragma once

#include <string_view>

#include "services/library_profile.h"

namespace levelcorners {

// Program ident: main source file, a tab, version, date, "OLBRIX VERSION".
inline constexpr std::string_view program_ident = "levelcorners.cpp\t1.0 2024/06/12 OLBRIX VERSION";

inline const services::LibraryProfile profile = [] {
  services::LibraryProfile p;
  p.job_parameters = services::job_parameters_current;
  p.contour_offset = services::ContourOffsetForm::status;
  return p;
}();

}  // namespace levelcorners
