/*
 * Turns the levels' pieces into one continuous run of numbered point records plus a table that
 * says which records belong to which piece. The count is read first because it limits the merge
 * loop, and the point and table files are then filled side by side. The start point is written
 * last, since its highest z is known only after every piece has been seen.
 */
#include "programs/leveltrace/contour_merge.h"

#include <string>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/start_point.h"
#include "programs/leveltrace/level_contour_file.h"
#include "services/file_units.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"

namespace leveltrace {
namespace {

int open_formatted(std::string_view name, int mode) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, name, mode, err);
  if (err != 0) services::unit_error(mode == 1 ? "open (old)" : "open (new)", unit);
  return unit;
}

int read_level_count() {
  const int unit = open_formatted(level_count_name, 1);
  std::int32_t n = 0;
  services::read_list(unit, {n});
  services::close_unit(unit);
  return n;
}

// The old file is deleted first because the open asks for a new one.
int open_point_file() {
  services::delete_old_file(chain_files::contour_points_name);
  std::string path;
  services::resolve_or_stop(chain_files::contour_points_name, path);
  const int unit = services::freeunit();
  services::open_unit(chain_files::contour_points_request(unit, path, services::Disposition::new_file));
  return unit;
}

float first_header_value() {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, level_contour_name(0), 1, err);
  if (err != 0) services::unit_error("open (old)", unit);
  float value = 0.0f;
  std::int32_t zero = 0;
  services::read_unformatted(unit, {value, zero});
  services::close_unit(unit);
  return value;
}

}  // namespace

void mergelev(const std::vector<LevelRecords>& levels) {
  const int n = read_level_count();
  const int points_unit = open_point_file();
  const int table_unit = open_formatted(chain_files::contour_table_name, 2);
  chain_files::write_contour_header(points_unit,
                                    levels.empty() ? first_header_value() : levels.front().header_value());

  // The record number is raised before each write, so the first point goes to record 2. Pieces of
  // 3 and 2 points take records 2 to 4 and 5 to 6.
  std::int32_t first = chain_files::first_point_record;
  std::int32_t record = 1;
  // The z lies below real heights, so the first piece normally replaces it; without pieces it is
  // written as it stands.
  chain_files::StartPoint start{0.0f, 0.0f, -99999.0f};
  ReadPiece piece;
  for (int kk = 0; kk < n && kk < static_cast<int>(levels.size()); ++kk) {
    const LevelRecords& level = levels[static_cast<std::size_t>(kk)];
    std::size_t at = 0;
    bool done = false;
    while (!done) {
      level.read_piece(at, piece, done);
      // An empty piece ends its level before a table entry is written, whose first record would
      // lie past its last.
      if (piece.points.empty()) break;
      // On equal heights the earlier piece keeps the start point.
      if (piece.highest.z > start.z) start = {piece.highest.x, piece.highest.y, piece.highest.z};
      for (const ContourPoint& p : piece.points) {
        ++record;
        chain_files::write_contour_point(points_unit, record, {p.x, p.y, p.z, p.attribute});
      }
      // Levels are numbered from 1 in the table.
      chain_files::write_contour_entry(table_unit, {first, record, kk + 1, piece.direction});
      first = record + 1;
    }
  }
  services::close_unit(points_unit);
  services::close_unit(table_unit);
  const int start_unit = open_formatted(chain_files::start_point_name, 2);
  chain_files::write_start_point(start_unit, start);
  services::close_unit(start_unit);
}

}  // namespace leveltrace
