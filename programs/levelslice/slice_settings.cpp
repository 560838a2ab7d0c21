/*
 * Derives the slicing settings from the job parameters and, from the counted records, the section
 * step. slice_settings comes first, since section_step and step_spacing read its mode and spacing.
 */
#include "programs/levelslice/slice_settings.h"

#include <algorithm>
#include <cmath>

#include "services/real_to_int.h"
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {

using services::ext;

constexpr float section_spacing_unit = 0.15f;

int truncated(ext value, int index) {
  const auto n = services::try_real_to_int<std::int32_t>(value);
  if (!n) throw BadJobParameter{index};
  return *n;
}

}  // namespace

SliceSettings slice_settings(const geometry::JobParameters& p) {
  SliceSettings s;
  s.operation = p.value(28);
  s.difference_mode = s.operation >= 500.0f && s.operation < 600.0f;
  s.tool = truncated(p.value(2), 2);
  s.radius = p.value(3);
  s.spacing = p.value(7);
  s.gap = p.value(9);
  s.dz = p.value(19) > 0.0f ? p.value(19) : 5.0f;
  s.angle = p.value(45);
  if (s.operation != 602.0f) {
    if (s.angle <= 0.0f) s.angle = 45.0f;
    // Replaces the default of 5 for every operation but 602: spacing 0.3 gives a dz of 0.5, or 0.3
    // in operation 506.
    if (p.value(19) <= 0.0f) {
      const float floor = s.operation == 506.0f ? 0.05f : 0.5f;
      s.dz = s.spacing > floor ? s.spacing : floor;
    }
  }
  s.tan_a = static_cast<float>(std::tan(ext{s.angle} * ext{3.14159f} / ext{180.0f}));
  return s;
}

int section_step(const SliceSettings& s, std::int32_t count) {
  if (!s.difference_mode) return 0;
  int n = 1;
  if (count > records_in_memory) {
    // 6000000 records give 6000000 / 2500000 + 1 = 3.
    n = std::clamp(count / records_in_memory + 1, 1, 5);
    if (ext{section_spacing_unit} * n > ext{s.spacing})
      n = truncated(ext{s.spacing} / ext{section_spacing_unit}, 7) + 2;
    // A negative spacing can bring n below 1: -0.6 gives -4 + 2 = -2, raised to 1.
    n = std::max(n, 1);
  }
  return n;
}

float step_spacing(const SliceSettings& s, int n) {
  if (!s.difference_mode) return s.spacing;
  return static_cast<float>(ext{section_spacing_unit} * n);
}

}  // namespace levelslice
