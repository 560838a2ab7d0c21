/*
 * Reads the three result files of a run and rebuilds the contour pieces from them. The table
 * drives the work: each line names a range of records in the point file, which becomes one piece
 * under its level. A running record number shows whether the ranges join without gap or overlap,
 * and the first mismatch ends the reading with its reason.
 */
#include "programs/leveltrace/test_support/contour_results.h"

#include "programs/chain_files/contour_points.h"

namespace leveltrace::test_support {
namespace {

std::optional<ContourResults> refuse(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

}  // namespace

const TracedLevel* ContourResults::level(int index) const {
  for (const TracedLevel& l : levels)
    if (l.level == index) return &l;
  return nullptr;
}

std::optional<ContourResults> read_contour_results(const std::string& tmp_dir, std::string* why) {
  const auto table = chain_files::read_contour_table(tmp_dir + "/tslcon.tab");
  if (!table) return refuse(why, "no contour table");
  const auto points = chain_files::read_contour_points(tmp_dir + "/tslcon.res");
  if (!points) return refuse(why, "no contour point file");
  const auto start = chain_files::read_start_point_file(tmp_dir + "/point.ini");
  if (!start) return refuse(why, "no start point file");

  ContourResults results;
  results.header = points->header;
  results.table = *table;
  results.start = *start;
  results.point_records = static_cast<int>(points->points.size());
  int expected_first = chain_files::first_point_record;
  for (const chain_files::ContourEntry& e : *table) {
    // Record n is points[n - 2], so 5 points are records 2 to 6 and the highest last allowed is 6,
    // as 6 - 1 = 5.
    if (e.first != expected_first || e.last < e.first || e.last - 1 > results.point_records)
      return refuse(why, "table line " + std::to_string(e.first) + " " + std::to_string(e.last) +
                             " does not follow record " + std::to_string(expected_first - 1));
    expected_first = e.last + 1;
    // Lines share a level entry only while they follow one another in the table.
    if (results.levels.empty() || results.levels.back().level != e.level) results.levels.push_back({e.level, {}});
    ContourPiece piece;
    piece.direction = e.direction;
    for (int record = e.first; record <= e.last; ++record) {
      const chain_files::StoredPoint& p = points->points[static_cast<std::size_t>(record - 2)];
      piece.points.push_back({p.x, p.y, p.z, p.attribute});
    }
    results.levels.back().pieces.push_back(std::move(piece));
  }
  // With 5 points and a final last of 6, expected_first is 7 and 7 - 2 = 5: nothing is left over.
  if (expected_first - 2 != results.point_records) return refuse(why, "point records beyond the table");
  return results;
}

}  // namespace leveltrace::test_support
