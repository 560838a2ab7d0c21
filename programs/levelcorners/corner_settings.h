// The settings of a corner run, fixed before the first contour: whether
// corners are treated at all, 3-D contour mode, the sharp-vertex angle,
// the tolerance that switches the corner search on, the section spacing
// and the direction in which contours are written.
#pragma once

#include <optional>
#include <string_view>

#include "geometry/job_parameters.h"
#include "programs/levelcorners/corner_treatment.h"

namespace levelcorners {

// Marker files whose presence changes the run.
inline constexpr std::string_view no_corner_marker = "?CFG/zcor.not";
inline constexpr std::string_view contour_3d_marker = "$TMP/con3d.tmp";
inline constexpr std::string_view angle_file_name = "$TMP/angle.c3d";

// What the run finds besides the job parameters.
struct SettingInputs {
  bool no_corner_file = false;
  bool contour_3d_file = false;
  std::optional<float> angle_degrees{};  // the first value of the angle file
  std::optional<float> step{};           // the first value of the step file
};

// The corner settings; the tolerance s switches level mode on at 0.05 or
// below: then the model section is prepared and corners are searched.
CornerSettings derive_settings(const geometry::JobParameters& p, const SettingInputs& in);
inline bool level_mode(const CornerSettings& s) { return s.s <= 0.05f; }

// The markers of the run (3-D contour mode is off under the no-corner marker).
SettingInputs find_markers();
// The angle file's first value, when it opens (3-D contour mode only).
std::optional<float> read_angle_file();
// The step file's first value, when it opens.
std::optional<float> read_step();

}  // namespace levelcorners
