/*
 * Picks one reference level for each 50000-unit band below the highest level. Each band takes the
 * level nearest above its bottom, so levels 120000, 60000 and 0 give bottoms 70000, 20000 and
 * -30000 and return all three levels. The search ends early when a wide gap leaves a band without
 * a level near enough.
 */
#include "programs/levelcorners/reference_levels.h"

#include <cmath>
#include <cstdint>

#include "geometry/marker.h"
#include "services/real_arithmetic.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

constexpr float band = 50000.0f;
constexpr float no_level = 99999.0f;
constexpr float far_level = 1000000.0f;
constexpr float farthest_reference = 100000.0f;

}  // namespace

std::vector<float> reflevs(int nlev, std::span<const float> zlev) {
  std::vector<float> zref{no_reference_level};
  if (nlev < 1 || zlev.size() < static_cast<std::size_t>(nlev)) return zref;
  auto level = [&](int i) { return zlev[static_cast<std::size_t>(i - 1)]; };
  const float range = stored(ext{level(1)} - level(nlev));
  // Written as a negation so that a NaN range also returns the single default level.
  if (!(range >= band)) return zref;
  const auto bands = services::try_real_to_int<std::int32_t>(ext{range} / band);
  const auto beyond_table = [&] {
    services::fatal("reflevs", "levels spanning % units need more than % reference levels",
                    {services::try_real_to_int<std::int32_t>(range).value_or(0), reference_level_capacity});
  };
  // The conversion yields nothing when the quotient does not fit; the loop below relies on this
  // call not returning.
  if (!bands) beyond_table();

  zref.clear();
  for (int b = 1; b <= *bands + 1; ++b) {
    const float zb = stored(ext{level(1)} - ext{band} * b);
    float best = far_level;
    // The bands end early at a gap of the levels, so only a reference
    // actually needed overflows the table.
    if (static_cast<int>(zref.size()) == reference_level_capacity) beyond_table();
    zref.push_back(no_level);
    // The level nearest the band's bottom from above; a later one wins a tie.
    for (int i = 1; i <= nlev && level(i) >= zb; ++i) {
      const float e = stored(std::fabs(ext{zb} - level(i)));
      if (e <= best) {
        best = e;
        zref.back() = level(i);
      }
    }
    if (best > farthest_reference) {
      if (zref.back() > geometry::marker_limit) {
        zref.pop_back();
        if (zref.empty()) zref.push_back(0.0f);
        zref.back() = no_reference_level;
      }
      return zref;
    }
  }
  return zref;
}

}  // namespace levelcorners
