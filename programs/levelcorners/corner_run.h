// The run of the level corner program between the start and the end of
// the run frame: the settings, the window and the model section, then
// contour after contour of "$TMP/tslcon.sup" cleaned, chamfered and
// treated at its corners, and at the end the end record of
// "$TMP/tslcon.inf" or, in 3-D contour mode, the regrouped corner blocks.
#pragma once

#include <string_view>

namespace levelcorners {

inline constexpr std::string_view treated_file_name = "$TMP/tslcon.inf";

// Most points of a contour read from the path record file.
inline constexpr int contour_capacity = 50000;

void treat_corners();

}  // namespace levelcorners
