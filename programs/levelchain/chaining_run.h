// levelchain's run: the tool prepared on the facet base, the contours
// strung together into the working file, then the passes of the engine,
// cycle after cycle while the engine leaves records over.
#pragma once

#include <optional>

#include "geometry/job_parameters.h"
#include "programs/levelchain/chnpass.h"

namespace levelchain {

inline constexpr int most_passes = 50;

// The run settings from the job parameters and the step file's value;
// safe Z without the tool's share.
PassSettings pass_settings(const geometry::JobParameters& p, std::optional<float> step);

// The whole program after the run frame has started.
void chain_levels();

}  // namespace levelchain
