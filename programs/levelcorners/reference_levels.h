// The reference levels at which the model section is prepared: the
// prepared model reaches 50000 units below its low level, so a job whose
// levels span more is prepared again, once for every such band.
#pragma once

#include <span>
#include <vector>

namespace levelcorners {

inline constexpr int reference_level_capacity = 100;
inline constexpr float no_reference_level = -99999.0f;

// The reference levels of the nlev levels zlev (zlev[i - 1] is level i,
// the highest first). One level below everything, no_reference_level,
// when the levels span less than 50000; a span needing more than
// reference_level_capacity of them stops the run.
std::vector<float> reflevs(int nlev, std::span<const float> zlev);

}  // namespace levelcorners
