// The crossing of one segment of a section profile with one level: which
// way the section passes through the level, where, and whether it is steep
// there. Heights are those of the tool's corner-circle centre, so they
// compare directly with the levels of the level file.
#pragma once

#include <cstdint>

namespace levelslice {

// A height above this has no valid value: it breaks the section.
inline constexpr float no_height = 90000.0f;

// Crossing kind as the crossing file stores it.
enum class CrossingKind : std::int32_t { none = 0, falling = 1, rising = 2 };

// A point exactly at the level is taken a little above it, so that a
// section touching the level at a point crosses it once or not at all.
float raise_at_level(float z, float level_z);

// The kind of crossing of the segment from z0 to z1 (both already raised)
// with the level.
CrossingKind crossing_kind(float z0, float z1, float level_z);

struct CrossingPoint {
  float x;
  float y;
  std::int16_t attribute;  // 1 steep, 0 shallow
};

// `crosspt`: the point of the segment at the level by linear interpolation,
// steep when the slope along the section reaches tan_a (a vertical step
// counts as steep).
CrossingPoint crosspt(float x0, float y0, float z0, float x1, float y1, float z1, float level_z,
                      float tan_a);

}  // namespace levelslice
