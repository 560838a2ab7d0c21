#include "programs/leveltrace/level_tracing_run.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/crossing_file.h"
#include "programs/chain_files/start_point.h"
#include "programs/chain_files/step_file.h"
#include "programs/leveltrace/contour_merge.h"
#include "programs/leveltrace/contour_tracer.h"
#include "programs/leveltrace/crossing_reader.h"
#include "programs/leveltrace/isolated_points.h"
#include "programs/leveltrace/level_contour_file.h"
#include "programs/leveltrace/level_count.h"
#include "programs/leveltrace/trace_spacing.h"
#include "programs/leveltrace/unused_points.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace leveltrace {
namespace {

constexpr float isolation_factor = 3.0f;

// The step file and the crossing files come from the slicing stage; a
// missing one would be read at once, so it stops the run by name.
void require_file(std::string_view name, std::string_view shown) {
  int found = 0;
  services::fexist(name, found);
  if (found == 0) services::stop_after_message(std::string(shown) + " not found !");
}

TraceSpacing read_spacing() {
  require_file(chain_files::step_file_name, "opt01");
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::step_file_name, 1, err);
  if (err != 0) services::unit_error("open (old)", unit);
  float d = 0.0f;
  if (chain_files::read_step_spacing(unit, d) != services::IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  // A spacing of 0 or -1 ends here: the handler leaves through the stop, so no path runs off the
  // end without a value.
  try {
    return make_spacing(d);
  } catch (const BadSpacing& bad) {
    services::stop_after_message(bad.what());
  }
}

int open_crossing_file(std::string_view name, std::string_view shown, float& header_value) {
  require_file(name, shown);
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 1, err);
  chain_files::CrossingHeader header;
  if (chain_files::read_crossing_header(unit, header) != services::IoStatus::ok) services::unit_error("read", unit);
  header_value = header.value;
  return unit;
}

int open_unformatted_new(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 2, err);
  return unit;
}

void write_level_count(int k) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, level_count_name, 2, err);
  if (err != 0) services::unit_error("open (new)", unit);
  services::write_list(unit, {std::int32_t{k}});
  services::close_unit(unit);
}

void trace_all_levels() {
  const TraceSpacing spacing = read_spacing();
  const int residue_unit = open_unformatted_new(residue_name);
  float header_value = 0.0f;
  CrossingUnits crossings;
  crossings.x_file = open_crossing_file(chain_files::crossing_x_name, "dz.x", header_value);
  crossings.y_file = open_crossing_file(chain_files::crossing_y_name, "dz.y", header_value);
  const int level_count = countlev();
  int debug = 0;
  services::fexist("$TMP/dbug.dat", debug);

  LevelPoints points;
  std::vector<LevelRecords> complete;
  for (int k = 0;; ++k) {
    services::progress_bar(level_count, k);
    // An old level contour file of the name, from an earlier run, goes as
    // the level's own file would replace it.
    services::delete_old_file(level_contour_name(k));
    LevelRecords level(header_value);
    level.level_mark();
    bool ended = false;
    lecture(points, ended, k, debug != 0, crossings);
    allfree(points);
    remove_isolated(points, spacing);
    trace_level(points, spacing, level);
    if (ended) {
      // The level the crossing files ended in is not merged: its file stays.
      const int level_unit = open_unformatted_new(level_contour_name(k));
      level.write(level_unit);
      services::close_unit(level_unit);
      services::close_unit(crossings.x_file);
      services::close_unit(crossings.y_file);
      write_level_count(k);
      services::close_unit(residue_unit);
      services::progress_bar(level_count, level_count);
      mergelev(complete);
      return;
    }
    unusedpts(points, residue_unit);
    level.level_mark();
    complete.push_back(std::move(level));
  }
}

}  // namespace

void remove_isolated(LevelPoints& points, const TraceSpacing& spacing) {
  for (int k = 1; k <= 4; ++k) {
    // Eliminated points stay in the list with their flag cleared, so the count printed beside them
    // is that of the whole list: one of three gives 1 and 3.
    const int eliminated = isolated(points, k, isolation_factor, spacing.d);
    int debug = 0;
    services::fexist("$TMP/dbug.dat", debug);
    if (debug != 0)
      services::console_list({"points elimines: ", std::int32_t{eliminated}, std::int32_t{points.list(k).count()}});
  }
}

void trace_levels() {
  try {
    try {
      trace_all_levels();
    } catch (const services::RealToIntError& error) {
      // A coordinate too far from the grid's origin to number its cell, or
      // a direction that is no integer: the contours would be wrong.
      services::stop_after_message(error.what());
    }
  } catch (const services::RunStop&) {
    // A run that stops writes no contours: the next program must not take
    // a previous job's contours for this one's.
    for (const std::string_view name :
         {chain_files::contour_table_name, chain_files::contour_points_name, chain_files::start_point_name})
      services::delete_old_file(name);
    throw;
  }
}

}  // namespace leveltrace
