// The upward finishing run: the job parameters and their derived values,
// the result file "outil.res", the tool's section profile file, and the
// two passes over its sections.
#pragma once

#include "geometry/job_parameters.h"
#include "programs/upfinish/section_runs.h"
#include "programs/upfinish/upward_moves.h"

namespace upfinish {

inline constexpr const char* result_name = "outil.res";

// What the run takes from the job parameters.
struct FinishSettings {
  int tool = 0;
  float radius = 0.0f;   // parameter 3, into the result header
  int direction = 0;     // parameter 8
  float corner_radius = 0.0f;  // of the tool queries: the radius and the allowance
  float flat_radius = 0.0f;
  MoveSettings moves;    // safe Z still without the tool's own
  BridgeLimits limits;
  bool single_pass = false;
  int side = 0;          // approach side of the first pass
  int total = 0;         // progress range
  float low = 0.0f;      // and its origin
  int origin = 0;
};

// p in model units; written as the parameter file holds them, before the
// part scale, which is where the value 999 of parameters 36, 43 and 48
// asks for no limit and the vertical approach.
FinishSettings finish_settings(const geometry::JobParameters& p, const geometry::JobParameters& written);
// The same for parameters that no part scale has changed.
FinishSettings finish_settings(const geometry::JobParameters& p);

// The program's stages.
void finish_upward();

}  // namespace upfinish
