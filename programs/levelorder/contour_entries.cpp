/*
 * Reads the table of reduced contours and hands the contours out one at a time. The direction of
 * an entry serves twice: it tells from which end the contour is entered, and 0 marks it as taken.
 * nearest finds an open entry, take returns its points and marks it, and first_open_level tells
 * where open entries remain.
 */
#include "programs/levelorder/contour_entries.h"

#include <algorithm>
#include <cmath>

#include "programs/levelorder/level_chains.h"
#include "services/file_units.h"
#include "services/run_frame.h"

namespace levelorder {
namespace {

using chain_files::ContourEntry;
using chain_files::StoredPoint;

constexpr float far_away = 10000000.0f;
constexpr float tie = 1.0e-6f;

bool open(const ContourEntry& e) { return e.direction != 0; }

}  // namespace

std::vector<ContourEntry> read_entries(int unit) {
  std::vector<ContourEntry> entries;
  ContourEntry e;
  while (chain_files::read_contour_entry(unit, e) == services::IoStatus::ok) {
    if (e.last - e.first < 1) continue;
    entries.push_back(e);
    // Only the entries kept are counted, not the lines read.
    if (static_cast<int>(entries.size()) == entry_capacity) {
      services::trtmsg(" tool path will be incomplete");
      services::trtmsg(" because k > 100000");
      break;
    }
  }
  return entries;
}

// entries_ is declared before entry_points_ and so is already filled when its size is taken;
// swapping the two members would break this.
ContourEntries::ContourEntries(std::vector<ContourEntry> entries, int points_unit)
    : entries_(std::move(entries)), entry_points_(entries_.size()), points_unit_(points_unit) {}

std::optional<std::int32_t> ContourEntries::first_open_level() const {
  const auto e = std::find_if(entries_.begin(), entries_.end(), open);
  if (e == entries_.end()) return std::nullopt;
  return e->level;
}

std::optional<ContourEntries::Pick> ContourEntries::nearest(std::int32_t level, float x0, float y0) {
  float best = far_away;
  std::optional<Pick> pick;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!open(entries_[i])) continue;
    // Ends the search on the assumption that levels ascend in the table. Taken entries of higher
    // levels are skipped above and do not end it.
    if (entries_[i].level > level) break;
    const StoredPoint& p = entry_point(i);
    const float d = plane_distance(x0, y0, p.x, p.y);
    best = std::min(best, d);
    if (std::fabs(double{best} - d) < tie) pick = Pick{i, best};
  }
  if (pick) pick->distance = best;
  return pick;
}

std::vector<StoredPoint> ContourEntries::take(std::size_t entry) {
  ContourEntry& e = entries_[entry];
  std::vector<StoredPoint> points;
  // The entry has to be open still: direction 0 would be read from last to first.
  if (e.direction == 1)
    for (std::int32_t r = e.first; r <= e.last; ++r) points.push_back(read_point(r));
  else
    for (std::int32_t r = e.last; r >= e.first; --r) points.push_back(read_point(r));
  e.direction = 0;
  return points;
}

const StoredPoint& ContourEntries::entry_point(std::size_t entry) {
  // The direction changes only when the entry is taken, and nearest passes it over from then on,
  // so the stored point cannot go stale.
  if (!entry_points_[entry]) {
    const ContourEntry& e = entries_[entry];
    entry_points_[entry] = read_point(e.direction == 1 ? e.first : e.last);
  }
  return *entry_points_[entry];
}

// The reduction wrote every record a table line names; one that does not
// read is a broken file.
StoredPoint ContourEntries::read_point(std::int32_t record) const {
  StoredPoint p;
  if (chain_files::read_contour_point(points_unit_, record, p) != services::IoStatus::ok)
    services::unit_error("read", points_unit_);
  return p;
}

}  // namespace levelorder
