#include "programs/levelslice/crossing.h"

#include <cmath>
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {
using services::ext;
float f(ext v) { return static_cast<float>(v); }
}  // namespace

float raise_at_level(float z, float level_z) { return z == level_z ? f(ext{z} + 0.001f) : z; }

CrossingKind crossing_kind(float z0, float z1, float level_z) {
  if (z0 < z1) return z0 < level_z && level_z < z1 ? CrossingKind::rising : CrossingKind::none;
  if (z0 >= z1) return z1 < level_z && level_z < z0 ? CrossingKind::falling : CrossingKind::none;
  return CrossingKind::none;  // a height that is not a number never crosses
}

CrossingPoint crosspt(float x0, float y0, float z0, float x1, float y1, float z1, float level_z,
                      float tan_a) {
  const float dx = f(ext{x1} - x0);
  const float dy = f(ext{y1} - y0);
  const float dz = f(ext{z1} - z0);
  bool steep = true;
  if (dx != 0.0f || dy != 0.0f) {
    // The slope along the section: the section runs along y when dx is 0.
    const float slope = f(ext{dz} / (dx != 0.0f ? dx : dy));
    steep = std::fabs(slope) >= tan_a;
  }
  const float u = f((ext{level_z} - z0) / dz);
  return {f(x0 + ext{u} * dx), f(y0 + ext{u} * dy), static_cast<std::int16_t>(steep ? 1 : 0)};
}

}  // namespace levelslice
