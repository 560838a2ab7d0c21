// Move kinds: the integer code that goes with every point of a tool path,
// in the path records that pass between the programs and in result files.
#pragma once

#include <cstdint>

namespace facets::move_kind {

inline constexpr std::int32_t cut = -1003;        // point at the level, cutting
inline constexpr std::int32_t approach = -1002;   // approach, ramp or link at cutting height
inline constexpr std::int32_t clearance = -1001;  // clearance move, chain separator or file end
inline constexpr std::int32_t separator = 999;    // piece separator, contour header or trailer

}  // namespace facets::move_kind
