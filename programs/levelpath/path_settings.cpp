/*
 * Turns the numbered job parameters, the optional step and the largest level gap into the settings
 * of the driver and the passes. Order matters: d and the ramp length must be set before the gap
 * length that is built from them.
 */
#include "programs/levelpath/path_settings.h"

#include <algorithm>
#include <cmath>

#include "services/real_arithmetic.h"
#include "services/real_to_int.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;

constexpr float max_step = 1.0f;
constexpr float min_ramp_angle = 0.1f;
constexpr float steep_ramp_angle = 89.0f;
// The ramp's angle goes to radians with this factor.
constexpr float degree_factor = 0.0175f;
constexpr float tan_guard = 1e-7f;
constexpr float min_clearance = 3.0f;
constexpr float link_factor = 1.2f;

// Without a step file P(7) is taken as it is; the cap of 1 applies only when a step was read.
float step_d(const geometry::JobParameters& p, std::optional<float> step) {
  if (!step) return p.value(7);
  const float d = p.value(28) >= later_operation ? std::max(p.value(7), *step) : *step;
  return std::min(d, max_step);
}

// Below 2 in P(44) the size is the difference of P(3) and P(4), or half of P(3) when P(4) is 0: 6
// gives 3.
float flat_size(const geometry::JobParameters& p) {
  if (p.value(44) >= 2.0f) return std::max(p.value(58), p.value(7));
  const float size = std::fabs(stored(ext{p.value(4)} - p.value(3)));
  return p.value(4) == 0.0f ? stored(ext{size} / 2.0f) : size;
}

}  // namespace

DriverSettings derive_settings(const geometry::JobParameters& p, std::optional<float> step, float level_gap) {
  DriverSettings s;
  PathSettings& ps = s.path;
  ps.tool = services::real_to_int(p.value(2));
  ps.tip_radius = stored(ext{p.value(3)} + p.value(10));
  ps.outer_radius = stored(ext{std::max(p.value(3), p.value(4))} + p.value(10));
  ps.d = step_d(p, step);
  ps.safe_z = p.value(18);
  ps.entry_side = p.value(34) == 3.0f ? 1 : 2;
  ps.ramp_angle = std::max(p.value(42), min_ramp_angle);
  ps.clearance = std::max(p.value(20), min_clearance);
  ps.keep_all = p.value(28) < later_operation;
  ps.flat_size = flat_size(p);
  ps.level_gap = level_gap;
  ps.ordering_mode = services::real_to_int(p.value(46));
  if (ps.ordering_mode >= 3) ps.ordering_mode = 1;

  s.direction_mode = std::min(services::real_to_int(p.value(34)), 3);
  s.margin = std::min(p.value(20), stored(2.0f * ext{ps.outer_radius}));
  // A gap of 2 at 45 degrees gives a length of about 3: the run of the slope plus 1.
  if (ps.ramp_angle < steep_ramp_angle)
    s.ramp_length = stored(ext{level_gap} / (std::tan(ext{ps.ramp_angle} * degree_factor) + tan_guard) + 1.0f);
  ps.gap_length = p.value(37);
  if (!ps.keep_all) ps.gap_length = std::max({p.value(37), s.ramp_length, stored(4.0f * ext{ps.d})});
  s.link = stored(link_factor * ext{ps.d});
  return s;
}

}  // namespace levelpath
