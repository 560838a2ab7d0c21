// What the slicing run takes from the job parameters: the mode, the tool,
// the level step, the steepness and, once the profile files are counted,
// the section step of difference mode and the spacing of the step file.
#pragma once

#include <cstdint>

#include "geometry/job_parameters.h"

namespace levelslice {

// A job parameter that is truncated to an integer but does not fit one.
struct BadJobParameter {
  int index;
};

inline constexpr std::int32_t records_in_memory = 2500000;  // above: slice every n-th section

struct SliceSettings {
  float operation = 0.0f;       // parameter 28, compared as it stands
  bool difference_mode = false; // operations 500 to 599
  int tool = 0;                 // parameter 2
  float radius = 0.0f;          // parameter 3
  float spacing = 0.0f;         // parameter 7
  float gap = 0.0f;             // parameter 9
  float dz = 0.0f;              // parameter 19, or its default
  float angle = 0.0f;           // parameter 45, or its default
  float tan_a = 0.0f;           // steepness tangent
};

// Throws BadJobParameter for parameter 2 out of the integer range.
SliceSettings slice_settings(const geometry::JobParameters& parameters);

// The section step n: 0 (every section) outside difference mode; in it 1,
// or for more than records_in_memory point records a larger step bounded
// by the spacing. count: the larger point record count of the two files.
// Throws BadJobParameter{7} when parameter 7 / 0.15 does not fit.
int section_step(const SliceSettings& settings, std::int32_t count);

// The spacing of the step file: 0.15 n in difference mode, else parameter 7.
float step_spacing(const SliceSettings& settings, int section_step);

}  // namespace levelslice
