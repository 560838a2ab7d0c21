/*
 * Thins traced contours from one pair of table and point files into another. redcont drives the
 * work: the traced table passes through cut_contour into an intermediate table, which is read once
 * to count its lines and again piece by piece. reduce_contour thins each piece, and the result is
 * appended as point records plus one table line naming them. The stages share units and their read
 * positions, so the intermediate table has to be rewound before each pass over it.
 */
#include "programs/levelpath/contour_reduction.h"

#include <cstdlib>
#include <string>

#include "geometry/polyline_reduction.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;
using chain_files::StoredPoint;
using services::IoStatus;

std::string resolved(std::string_view name) {
  std::string path;
  services::resolve_or_stop(name, path);
  return path;
}

int create_text_file(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, name, -2, err);
  return unit;
}

// A new, empty reduced point file: whatever an earlier run left under the
// name goes first, since direct records past the ones written would stay.
int create_reduced_points() {
  // Resolved once, so that the delete and the new open below act on the same path.
  const std::string path = resolved(reduced_points_name);
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, path, -2, err);
  services::close_unit(unit, services::Keep::delete_file);
  services::open_unit(chain_files::contour_points_request(unit, path, services::Disposition::unknown));
  return unit;
}

// Opened as an unknown file the point file would be created empty when it
// is missing, and every contour would then read past its end.
int open_traced_points(const ReductionForm& form) {
  int found = 0;
  services::fexist(chain_files::contour_points_name, found);
  if (found == 0) services::stop_after_message(form.missing_points);
  const int unit = services::freeunit();
  services::open_unit(chain_files::contour_points_request(unit, resolved(chain_files::contour_points_name),
                                                          services::Disposition::unknown));
  return unit;
}

// Cuts every line of the traced table into the intermediate table; a read
// error ends the table like its end.
void cut_table(int table_unit, int cut_unit) {
  ContourEntry entry;
  while (chain_files::read_contour_entry(table_unit, entry) == IoStatus::ok)
    for (const ContourEntry& piece : cut_contour(entry)) chain_files::write_contour_entry(cut_unit, piece);
}

// Counts from the unit's current position, so the caller rewinds first; the rewind at the end lets
// the next reader start at the first line again.
int count_lines(int unit) {
  int count = 0;
  ContourEntry entry;
  while (chain_files::read_contour_entry(unit, entry) == IoStatus::ok) ++count;
  services::rewind_unit(unit);
  return count;
}

// Thins the collected run and appends the m points that polyred keeps, each with the attribute of
// the run, since polyred handles coordinates only. The three buffers come back empty, ready for
// the next run.
void flush_run(std::vector<float>& x, std::vector<float>& y, std::vector<float>& z, std::int16_t attribute,
               float tolerance, std::vector<StoredPoint>& out) {
  if (x.empty()) return;
  int m = 0;
  std::vector<float> xo, yo, zo;
  geometry::polyred(tolerance, static_cast<int>(x.size()), x, y, z, m, xo, yo, zo);
  for (int i = 0; i < m; ++i) {
    const auto k = static_cast<std::size_t>(i);
    out.push_back({xo[k], yo[k], zo[k], attribute});
  }
  x.clear();
  y.clear();
  z.clear();
}

}  // namespace

std::vector<ContourEntry> cut_contour(const ContourEntry& entry) {
  if (std::abs(entry.last - entry.first) < piece_length) return {entry};
  std::vector<ContourEntry> pieces;
  // Records 2 to 9001 give (8999 + 4000) / 4000 = 3 steps: 2 to 4002, 4003 to 8002 and 8003 to
  // 9001.
  const int steps = (entry.last - entry.first + piece_length) / piece_length;
  std::int32_t i = entry.first;
  for (int step = 1; step <= steps; ++step) {
    const std::int32_t e = std::min(entry.first + step * piece_length, entry.last);
    // When the span is an exact multiple of piece_length the last step has nothing left: for 2 to
    // 8002 the third step has i = 8003 and e = 8002, and adds no piece.
    if (e >= i) pieces.push_back({i, e, entry.level, entry.direction});
    i = e + 1;
  }
  return pieces;
}

std::vector<StoredPoint> reduce_contour(std::span<const StoredPoint> points, float tolerance) {
  std::vector<StoredPoint> out;
  std::vector<float> x, y, z;
  std::int16_t run_attribute = 0;
  for (std::size_t p = 0; p < points.size(); ++p) {
    const StoredPoint& point = points[p];
    const bool last = p + 1 == points.size();
    // True at the first point only, because a flush before the last point puts the next run's
    // first point straight into the buffers.
    if (x.empty()) run_attribute = point.attribute;
    const bool same = point.attribute == run_attribute;
    if (same) {
      x.push_back(point.x);
      y.push_back(point.y);
      z.push_back(point.z);
    }
    // Attributes 0 0 1 1 flush twice: at the third point, which then opens the run of 1, and at
    // the last point, which has already joined that run.
    if (!same || last) {
      flush_run(x, y, z, run_attribute, tolerance, out);
      if (!last) {
        x.push_back(point.x);
        y.push_back(point.y);
        z.push_back(point.z);
        run_attribute = point.attribute;
      }
    }
  }
  return out;
}

void redcont(const ReductionForm& form) {
  const int reduced_table = create_text_file(reduced_table_name);
  const int reduced_points = create_reduced_points();

  const int traced_table = services::freeunit();
  int err = 0;
  services::openfmt(traced_table, chain_files::contour_table_name, 1, err);
  if (err != 0) services::stop_after_message(form.missing_table);

  const int cut = create_text_file(cut_table_name);
  cut_table(traced_table, cut);
  services::close_unit(traced_table);
  // Writing left the unit behind the last line, and count_lines reads on from where the unit
  // stands.
  services::rewind_unit(cut);

  const int traced_points = open_traced_points(form);
  const int count = count_lines(cut);
  if (form.blank_line) services::console_list({"     "});
  services::progress_bar(count, 0);

  // r is the last record used in the reduced point file. It starts at 1 whether or not the header
  // is copied, so the first point always goes to record 2.
  std::int32_t r = 1;
  if (form.copy_header) {
    float header = 0.0f;
    services::read_direct(traced_points, 1, {header});
    services::write_direct(reduced_points, 1, {header});
  }

  std::vector<StoredPoint> piece;
  ContourEntry entry;
  for (int done = 1; chain_files::read_contour_entry(cut, entry) == IoStatus::ok; ++done) {
    piece.clear();
    for (std::int32_t p = entry.first; p <= entry.last; ++p) {
      StoredPoint point;
      if (chain_files::read_contour_point(traced_points, p, point) != IoStatus::ok)
        services::unit_error("read", traced_points);
      piece.push_back(point);
    }
    const std::vector<StoredPoint> reduced = reduce_contour(piece, form.tolerance);
    // A line of no record would name record 0, which no contour holds.
    if (!reduced.empty()) {
      // With r = 1 and five points kept, q is 2 and r ends at 6, so the line names records 2 to 6
      // and the next piece starts at 7.
      const std::int32_t q = r + 1;
      for (const StoredPoint& point : reduced) chain_files::write_contour_point(reduced_points, ++r, point);
      chain_files::write_contour_entry(reduced_table, {q, r, entry.level, entry.direction});
    }
    // Stands outside the test above, so a piece that leaves no points still counts and the bar
    // reaches count at the last line.
    services::progress_bar(count, done);
  }

  services::close_unit(reduced_table);
  services::close_unit(reduced_points);
  // The intermediate table serves this run only, so it is deleted here while the reduced pair
  // stays.
  services::close_unit(cut, services::Keep::delete_file);
  services::close_unit(traced_points);
}

}  // namespace levelpath
