/*
 * Builds one path from many contours by a greedy search. chain_entries first drops short contours;
 * order_chains then uses up one entry a round, reading both ends of each candidate through the
 * point reader, and appends its points starting at the chosen end. The position (cx, cy, cz)
 * carries over from round to round, with cz holding a level number and not a height. The used
 * marks and level_open decide which entries are still candidates.
 */
#include "programs/levelchain/chain_ordering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "facets/move_kind.h"
#include "programs/levelpath/contour_ordering.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"

namespace levelchain {
namespace {

using chain_files::LevelPathRecord;
using services::ext;

constexpr float no_point = 999999.0f;
constexpr float initial_best = 1e8f;
constexpr float start_lift = 10.0f;
constexpr float jump_factor = 1.5f;
constexpr float level_tolerance = 0.02f;
constexpr float same_level = 0.0001f;
constexpr float no_point_x = -90000.0f;

struct Pick {
  std::size_t index = 0;
  bool forward = true;
};

}  // namespace

std::vector<ChainEntry> chain_entries(const std::vector<chain_files::ContourEntry>& lines) {
  std::vector<ChainEntry> entries;
  for (const chain_files::ContourEntry& line : lines) {
    // Subtracted in 64 bits, so extreme indices cannot overflow. Records 5 to 7 span 2 and stay; 3
    // to 4 span 1 and go.
    const std::int64_t span = std::int64_t{line.last} - line.first;
    if (span < 1 || std::abs(span) < 2) continue;
    entries.push_back({line.first, line.last, chain_files::level_number(line.level), false});
  }
  return entries;
}

std::vector<LevelPathRecord> order_chains(std::vector<ChainEntry> entries, float d, float safe_z,
                                          const PointReader& read) {
  const int count = static_cast<int>(entries.size());
  std::vector<LevelPathRecord> out;
  float cx = no_point;
  float cy = no_point;
  // Ten above the first level, so the first pick counts as a level change and gets its approach
  // clearance: level 999 starts from 1009.
  float cz = entries.empty() ? start_lift : static_cast<float>(ext{static_cast<float>(entries[0].level)} + start_lift);
  std::int32_t current_level = 0;
  std::int32_t last_level = 0;
  bool written = false;
  bool level_open = false;
  const ext jump = ext{jump_factor} * d;
  services::progress_bar(count, 0);
  for (int k = 1;; ++k) {
    services::progress_bar(count, k);
    float best = initial_best;
    std::optional<Pick> pick;
    std::optional<std::size_t> first_candidate;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ChainEntry& e = entries[i];
      // level_open is set when another unused entry shares the current level, so this filter
      // leaves a candidate and does not end the search early.
      if (e.used || (written && level_open && e.level != current_level)) continue;
      if (!first_candidate) first_candidate = i;
      const chain_files::StoredPoint p1 = read(e.first);
      const chain_files::StoredPoint p2 = read(e.last);
      const auto level = static_cast<float>(e.level);
      const float d1 = levelpath::zwdist(cx, cy, cz, p1.x, p1.y, level, chain_level_weight);
      const float d2 = levelpath::zwdist(cx, cy, cz, p2.x, p2.y, level, chain_level_weight);
      best = std::min({best, d1, d2});
      if (best == d1) pick = Pick{i, true};
      // Tested after d1, so a contour with both ends equally near is followed from its last
      // record; the equality also lets a later entry win a tie.
      if (best == d2) pick = Pick{i, false};
    }
    if (!first_candidate) break;
    // A candidate out of reach of the initial best is still written.
    if (!pick) pick = Pick{*first_candidate, true};
    if (cx == no_point && cy == no_point) pick = Pick{0, true};
    ChainEntry& b = entries[pick->index];
    const int s = pick->forward ? b.first : b.last;
    const int e = pick->forward ? b.last : b.first;
    const chain_files::StoredPoint start = read(s);
    level_open = false;
    // The picked entry is not marked used yet, so it has to be excluded by index.
    for (std::size_t j = 0; j < entries.size(); ++j)
      if (j != pick->index && !entries[j].used && std::fabs(ext{static_cast<float>(entries[j].level)} - b.level) <= same_level)
        level_open = true;
    const bool level_change = std::fabs(ext{static_cast<float>(b.level)} - cz) > level_tolerance;
    // With d = 1 and no level change, a gap of 1.5 is cut straight across, while 1.6 goes over the
    // safe Z. The first contour has no path to leave, so it gets the approach record alone.
    if ((best > jump || level_change) && (cx > no_point_x || !written)) {
      if (written) out.push_back({cx, cy, safe_z, facets::move_kind::clearance, b.level});
      out.push_back({start.x, start.y, safe_z, facets::move_kind::clearance, b.level});
      written = true;
    }
    const int step = e >= s ? 1 : -1;
    for (int r = s;; r += step) {
      const chain_files::StoredPoint p = read(r);
      out.push_back({p.x, p.y, p.z, facets::move_kind::cut, b.level});
      cx = p.x;
      cy = p.y;
      if (r == e) break;
    }
    cz = static_cast<float>(b.level);
    b.used = true;
    current_level = last_level = b.level;
  }
  out.push_back({cx, cy, safe_z, facets::move_kind::clearance, last_level});
  return out;
}

}  // namespace levelchain
