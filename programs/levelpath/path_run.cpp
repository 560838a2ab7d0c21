#include "programs/levelpath/path_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "facets/facet_base.h"
#include "facets/result_file.h"
#include "facets/safe_z.h"
#include "facets/tool_contact.h"
#include "facets/tool_frame.h"
#include "geometry/parameter_file.h"
#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/start_point.h"
#include "programs/chain_files/step_file.h"
#include "programs/levelpath/console_texts.h"
#include "programs/levelpath/contour_ordering.h"
#include "programs/levelpath/contour_reduction.h"
#include "programs/levelpath/pass_engine.h"
#include "programs/levelpath/path_settings.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"

namespace levelpath {
namespace {

using services::ext;
using services::IoStatus;
using services::stored;

// Stands for both coordinates when there is no start point file.
constexpr float no_start = -1000000.0f;
constexpr float start_height = 100.0f;
constexpr int start_text = 166;
constexpr int settings_text = 42;
constexpr int cycle_text = 38;

// A stop leaves no path of an earlier job, nor a half-made one, where the
// application takes the finished path from.
[[noreturn]] void stop_with(std::string_view message) {
  services::delete_old_file(working_file_name);
  services::stop_after_message(message);
}

// Returns the unit number even when the open fails, so callers must look at err or ask whether the
// unit is open.
int open_text(std::string_view name, int& err) {
  const int unit = services::freeunit();
  services::openfmt(unit, name, 1, err);
  return unit;
}

// A step file that does not open gives no value, and derive_settings then falls back on P(7). A
// file that opens but cannot be read goes to unit_error instead.
std::optional<float> read_step() {
  int err = 0;
  const int unit = open_text(chain_files::step_file_name, err);
  if (err != 0) return std::nullopt;
  float value = 0.0f;
  if (chain_files::read_step_spacing(unit, value) != IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  return value;
}

int open_reduced_points() {
  std::string path;
  services::resolve_or_stop(reduced_points_name, path);
  const int unit = services::freeunit();
  services::open_unit(chain_files::contour_points_request(unit, path, services::Disposition::unknown));
  return unit;
}

// A start file that does not open is no error: x and y keep no_start.
void read_start(float& x, float& y) {
  x = y = no_start;
  int err = 0;
  const int unit = open_text(chain_files::start_point_name, err);
  if (err != 0) return;
  chain_files::StartPoint start;
  if (chain_files::read_start_xy(unit, start) != IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  x = start.x;
  y = start.y;
}

void prepare_tool(PathSettings& s, float job_safe_z) {
  int err = 0;
  const int u = services::freeunit();
  facets::inibase(u, u + 1, err);
  // Without the facet base no contact query sees the part: corners would
  // go in and links run at heights that nothing checked.
  if (err != 0) stop_with("PROBLEME AVEC inibase");
  float tool_safe_z = 0.0f;
  int ok = 0;
  facets::lizsecu(services::freeunit(), s.tool, tool_safe_z, ok);
  if (ok != 1) stop_with("iconf != 1");
  s.safe_z = stored(ext{job_safe_z} + tool_safe_z);
  if (facets::initool(s.tip_radius, std::max(stored(ext{s.outer_radius} - s.tip_radius), 0.0f), s.tool) != 0)
    stop_with(facets::tool_frame_fault(s.tool));
}

// The remainder of the last cycle becomes the next cycle's working file.
void start_cycle() {
  // The records are copied, not read in place, because the first pass of the next cycle may write
  // a new remainder file under the same name.
  int err = 0;
  const int in = services::freeunit();
  services::openunf(in, remainder_file_name, 1, err);
  // Asked for after the input is open, so that the two units differ.
  const int out = services::freeunit();
  int out_err = 0;
  services::openunf(out, int_file_name, 2, out_err);
  if (err == 0) {
    copy_path_records(in, out);
    services::close_unit(in);
  }
  services::close_unit(out);
}

// Repeats the join pass while one joins something, since a joined chain may find a further partner
// in the next pass. The pass number goes on rising, which widens the join distance from 2 d in
// pass 1 to 4 d from pass 2 on. Returns the number of the last pass made.
int join_series(int pass, const Levels& levels, float margin, PathSettings& s) {
  int mode = join_mode;
  levpass(mode, pass, levels.table, margin, s);
  // The bound is on the pass number, not on the passes of this series. A second series that starts
  // at 52 makes its one pass and ends.
  while (mode != join_mode && pass < most_join_passes) {
    ++pass;
    levpass(mode, pass, levels.table, margin, s);
  }
  return pass;
}

// The order is join, steep, join, corner, final. If the first series ends at pass 3, the steep
// pass is 4 and the second series starts at 5. The number never returns to 1 within a cycle, so
// only the first pass loads with limits and can leave a remainder.
void run_cycle(const Levels& levels, float margin, PathSettings& s) {
  int pass = join_series(1, levels, margin, s);
  int mode = steep_mode;
  levpass(mode, ++pass, levels.table, margin, s);
  pass = join_series(pass + 1, levels, margin, s);
  mode = corner_mode;
  levpass(mode, pass, levels.table, margin, s);
  mode = final_mode;
  levpass(mode, pass, levels.table, margin, s);
}

}  // namespace

std::vector<chain_files::ContourEntry> read_contour_lines(int unit) {
  std::vector<chain_files::ContourEntry> contours;
  chain_files::ContourEntry line;
  while (chain_files::read_contour_entry(unit, line) == IoStatus::ok)
    if (static_cast<long long>(line.last) - line.first >= 1) contours.push_back(line);
  return contours;
}

Levels read_levels(int unit) {
  Levels levels;
  chain_files::Level level;
  while (chain_files::read_level(unit, level) == IoStatus::ok) {
    // Both bounds are checked before the index is used; lev has one element more than the
    // capacity, so the capacity itself is a valid index.
    if (level.index > chain_files::level_file_capacity) stop_with("Number of levels > 5000");
    if (level.index < 1) stop_with("Level index " + std::to_string(level.index) + " < 1 in level.tov");
    const auto n = static_cast<std::size_t>(level.index);
    levels.table.lev[n] = level.z;
    levels.table.nlev = level.index;
    // Compares with the entry one index below, so the levels must come in rising index order.
    // Level 1 has none below it and gives no gap.
    if (n >= 2)
      levels.largest_gap = std::max(levels.largest_gap, std::fabs(stored(ext{levels.table.lev[n]} - levels.table.lev[n - 1])));
  }
  return levels;
}

void make_level_path() {
  services::delete_old_file(working_file_name);
  std::string fault;
  const geometry::JobParameters p = geometry::read_job_parameters(fault);
  if (fault.empty()) fault = geometry::tool_radius_fault(p);
  if (!fault.empty()) stop_with(fault);
  console_block(start_text);
  redcont(levelpath_reduction);
  int err = 0;
  const int table_unit = open_text(reduced_table_name, err);
  const int points_unit = open_reduced_points();
  const std::optional<float> step = read_step();
  if (step ? !(*step > 0.0f) : !(p.value(7) > 0.0f))
    stop_with(step ? chain_files::step_spacing_fault : chain_files::parameter_spacing_fault);
  console_block(settings_text);

  const int level_unit = open_text(chain_files::level_file_name, err);
  if (err != 0) stop_with("level.tov not found !");
  const Levels levels = read_levels(level_unit);
  services::close_unit(level_unit);
  DriverSettings settings = derive_settings(p, step, levels.largest_gap);
  PathSettings& s = settings.path;

  std::vector<chain_files::ContourEntry> contours;
  if (services::unit_is_open(table_unit)) {
    contours = read_contour_lines(table_unit);
    services::close_unit(table_unit);
  }

  OrderingInput ordering;
  read_start(ordering.start_x, ordering.start_y);
  ordering.start_z = stored(ext{levels.table.lev[1]} + start_height);
  const int count = static_cast<int>(contours.size());
  services::progress_bar(count, 0);
  if (count == 0) stop_with("File record nul");
  ordering.contours = std::move(contours);
  ordering.direction_mode = settings.direction_mode;
  ordering.link = settings.link;
  ordering.level_gap = levels.largest_gap;
  const PointReader read = [points_unit](int record) {
    chain_files::StoredPoint point;
    if (chain_files::read_contour_point(points_unit, record, point) != IoStatus::ok)
      services::unit_error("read", points_unit);
    return point;
  };
  const std::vector<chain_files::PathRecord> ordered = order_contours(ordering, read);
  // Created only now, so that a contour beyond the point file leaves no
  // working file that looks like a path.
  const int path_unit = services::freeunit();
  services::openunf(path_unit, working_file_name, 2, err);
  for (const chain_files::PathRecord& r : ordered) chain_files::write_path_record(path_unit, r);
  services::close_unit(path_unit);
  services::close_unit(points_unit);

  prepare_tool(s, p.value(18));
  console_block(cycle_text);
  s.int_file = false;
  s.remainder = false;
  for (;;) {
    run_cycle(levels, settings.margin, s);
    // The points of a later cycle go after those of the first.
    if (s.int_file) facets::append_result_points(int_file_name, result_unit);
    if (!s.remainder) break;
    s.remainder = false;
    console_block(cycle_text);
    start_cycle();
    s.int_file = true;
  }
  services::close_unit(result_unit);
}

}  // namespace levelpath
