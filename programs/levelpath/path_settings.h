// The run settings of levelpath, derived once from the job parameters,
// the first value of the step file and the largest gap between two
// levels; the safe Z gets the tool's share later, once the tool is known.
#pragma once

#include <optional>

#include "geometry/job_parameters.h"
#include "programs/levelpath/pass_tables.h"

namespace levelpath {

// P(28) from this value on is a finishing operation of the later kind:
// small closed chains are dropped and the steps only grow from P(7).
inline constexpr float later_operation = 600.0f;

struct DriverSettings {
  PathSettings path;        // safe_z still P(18) alone
  int direction_mode = 0;   // P(34), at most 3
  float margin = 0.0f;      // min(P(20), 2 x outer radius), for the final pass
  float ramp_length = 0.0f; // the plan length of a ramp down one largest level gap
  float link = 0.0f;        // 1.2 d: a longer jump between contours starts a chain
};

// step is the first value of "$TMP/opt01", nothing without the file.
DriverSettings derive_settings(const geometry::JobParameters& p, std::optional<float> step, float level_gap);

}  // namespace levelpath
