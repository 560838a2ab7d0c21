// The results of a tracing run read back: the contour table and the
// contour point file as pieces, level by level, and the start point.
// Checks that the table and the point file agree come with the reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/start_point.h"
#include "programs/leveltrace/contour_sink.h"

namespace leveltrace::test_support {

struct TracedLevel {
  int level = 0;  // index of the level file
  std::vector<ContourPiece> pieces;
};

struct ContourResults {
  float header = 0.0f;
  std::vector<chain_files::ContourEntry> table;
  std::vector<TracedLevel> levels;  // in table order, only levels with pieces
  chain_files::StartPoint start;
  int point_records = 0;  // records after the first in the point file

  const TracedLevel* level(int index) const;
};

// Reads "tslcon.tab", "tslcon.res" and "point.ini" of the directory.
// Nothing, with the reason in why, when a file is missing or the table does
// not cover the point file record for record from record 2.
std::optional<ContourResults> read_contour_results(const std::string& tmp_dir, std::string* why = nullptr);

}  // namespace leveltrace::test_support
