#include "programs/levelorder/ordering_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "geometry/parameter_file.h"
#include "programs/chain_files/level_chain_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/start_point.h"
#include "programs/chain_files/step_file.h"
#include "programs/chain_files/window_file.h"
#include "programs/levelorder/chain_joining.h"
#include "programs/levelorder/contour_entries.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"
#include "services/real_arithmetic.h"

namespace levelorder {
namespace {

using chain_files::StoredPoint;
using services::ext;

// Stands for both coordinates when there is no start point file, so the first contour taken is the
// one entered nearest that far corner.
constexpr float no_start = -99999.0f;

struct Settings {
  bool contour_3d = false;
  float d = 0.0f;     // the step
  float link = 0.0f;  // a longer jump to the next contour starts a new chain
  float gap = 0.0f;   // G: a shallow run this long ends a piece
};

std::vector<chain_files::ContourEntry> read_reduced_table() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, levelpath::reduced_table_name, 1, err);
  // A table that cannot be opened counts as empty: no level is open then, and the path gets its
  // end record alone.
  if (err != 0) return {};
  std::vector<chain_files::ContourEntry> entries = read_entries(unit);
  services::close_unit(unit);
  return entries;
}

int open_reduced_points() {
  std::string path;
  services::resolve_or_stop(levelpath::reduced_points_name, path);
  const int unit = services::freeunit();
  services::open_unit(chain_files::contour_points_request(unit, path, services::Disposition::old_file));
  return unit;
}

// The step: the step file's spacing, capped at 1, else parameter 7. The
// link distance and the chain reduction follow it: one not above 0 would
// cut every jump into a chain of its own.
float read_step(const geometry::JobParameters& p) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::step_file_name, 1, err);
  if (err != 0) {
    if (!(p.value(7) > 0.0f)) services::stop_after_message(chain_files::parameter_spacing_fault);
    return p.value(7);
  }
  float value = 0.0f;
  if (chain_files::read_step_spacing(unit, value) != services::IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  if (!(value > 0.0f)) services::stop_after_message(chain_files::step_spacing_fault);
  return std::min(value, 1.0f);
}

// The Z of each level index of the level file; nothing for an index it
// does not give.
struct Levels {
  // One slot more than the capacity, so that a level index is the subscript itself; slot 0 stays
  // empty.
  std::vector<std::optional<float>> z = std::vector<std::optional<float>>(chain_files::level_file_capacity + 1);
  int nlast = 0;
};

Levels read_levels() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::level_file_name, 1, err);
  if (err != 0) services::stop_after_message("File level.tov not found !");
  Levels levels;
  chain_files::Level level;
  while (chain_files::read_level(unit, level) == services::IoStatus::ok) {
    // Both checks must precede the subscript below. They test the index, not the line count, so a
    // file of just levels 1 and 5001 stops here.
    if (level.index > chain_files::level_file_capacity) services::stop_after_message("Number of levels > 5000");
    if (level.index < 1) services::stop_after_message("Level index " + std::to_string(level.index) + " < 1 in level.tov");
    levels.z[static_cast<std::size_t>(level.index)] = level.z;
    levels.nlast = level.index;
  }
  services::close_unit(unit);
  return levels;
}

void read_start(float& x0, float& y0) {
  x0 = y0 = no_start;
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::start_point_name, 1, err);
  if (err != 0) return;
  chain_files::StartPoint start;
  // A start point file that is there but unreadable ends the run; only a missing one falls back to
  // no_start.
  if (chain_files::read_start_xy(unit, start) != services::IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  x0 = start.x;
  y0 = start.y;
}

// The run state that goes from level to level.
class Ordering {
 public:
  Ordering(const Settings& settings, ContourEntries& entries, Levels levels, int path_unit)
      : settings_(settings), entries_(entries), levels_(std::move(levels)), path_unit_(path_unit) {
    read_start(x0_, y0_);
  }

  void run() {
    while (const std::optional<std::int32_t> level = entries_.first_open_level()) {
      // Has to come before open_chain_file, which uses the level as a subscript without checking
      // it.
      const float z = level_z(*level);
      open_chain_file(*level);
      LevelChains chains = gather(*level);
      // The search reaches no farther than it starts from; a contour
      // beyond that, or at no number, would leave its level open for ever.
      if (chains.points.empty())
        services::stop_after_message("Level " + std::to_string(*level) + ": contour out of reach in tsdcon.res");
      // In contour_3d mode chain_unit_ is still 0 here, as no chain file is opened.
      curve(chains, z, settings_.d, {path_unit_, chain_unit_, facets::move_kind::cut, settings_.gap}, pieces_);
      services::progress_bar(levels_.nlast, std::max(*level, 1));
    }
    if (chain_unit_ != 0) services::close_unit(chain_unit_);
    // The last levels may have no contour, so the bar is filled here.
    services::progress_bar(levels_.nlast, levels_.nlast);
  }

  // Complete only after run(), since the piece count grows with each level.
  chain_files::ContourWindow window() const {
    chain_files::ContourWindow w = window_;
    w.pieces = pieces_;
    return w;
  }

 private:
  // A contour of a level that the level file does not give would be
  // written at no known height.
  float level_z(std::int32_t level) const {
    if (level < 1 || level > chain_files::level_file_capacity || !levels_.z[static_cast<std::size_t>(level)])
      services::stop_after_message("Level " + std::to_string(level) + " of tslcon.tab not in level.tov");
    return *levels_.z[static_cast<std::size_t>(level)];
  }

  void open_chain_file(std::int32_t level) {
    // The flag keeps a level that comes round again from having its chain file opened a second
    // time.
    if (settings_.contour_3d || has_chain_file_[static_cast<std::size_t>(level)]) return;
    has_chain_file_[static_cast<std::size_t>(level)] = true;
    if (chain_unit_ != 0) services::close_unit(chain_unit_);
    chain_unit_ = services::freeunit();
    int err = 0;
    services::openunf(chain_unit_, chain_files::level_chain_name(level), 2, err);
  }

  // The level's contours nearest first from the current point, which
  // runs on from level to level.
  LevelChains gather(std::int32_t level) {
    LevelChains chains;
    while (const auto pick = entries_.nearest(level, x0_, y0_)) {
      // The second condition keeps the jump to a level's first contour from leaving an empty
      // chain. With a link of 1.2, contours of 5, 3 and 4 points reached by jumps of 20, 1 and 8
      // give ends {8, 12}.
      if (pick->distance > settings_.link && chains.ends.back() != 0) {
        if (static_cast<int>(chains.ends.size()) >= level_chain_capacity) {
          services::trtmsg("nb>150000");
          services::stop_after_message("mb>10000");
        }
        chains.ends.push_back(0);
      }
      for (const StoredPoint& p : entries_.take(pick->entry)) {
        if (static_cast<int>(chains.points.size()) + 1 >= level_point_capacity) services::stop_after_message("nb = 150000");
        chains.points.push_back({p.x, p.y, p.attribute});
        // Points of contours that yield no piece, such as wholly shallow ones, widen the window
        // too.
        window_.include(p.x, p.y);
        chains.ends.back() = static_cast<int>(chains.points.size());
      }
      // The next search starts where this contour was left, so the order taken depends on the
      // direction of each contour.
      x0_ = chains.points.back().x;
      y0_ = chains.points.back().y;
    }
    return chains;
  }

  Settings settings_;
  // Held by reference: the caller's entries must outlive this object, and taking a contour uses it
  // up there.
  ContourEntries& entries_;
  Levels levels_;
  int path_unit_;
  int chain_unit_ = 0;
  std::vector<bool> has_chain_file_ = std::vector<bool>(chain_files::level_file_capacity + 1);
  float x0_ = no_start, y0_ = no_start;
  chain_files::ContourWindow window_;
  int pieces_ = 0;
};

void write_window(const chain_files::ContourWindow& window) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, chain_files::window_file_name, 2, err);
  chain_files::write_window(unit, window);
  services::close_unit(unit);
}

}  // namespace

levelpath::ReductionForm ordering_reduction(float parameter9) {
  levelpath::ReductionForm form;
  // A parameter of 0.1 gives 0.03; 0.05 is not above the limit and gives 0.001.
  form.tolerance = parameter9 > 0.05f ? static_cast<float>(0.3f * ext{parameter9}) : 0.001f;
  form.missing_table = "File tslcon.tab not found ?";
  form.missing_points = "File tslcon.res not found ?";
  form.copy_header = false;
  form.blank_line = false;
  return form;
}

void order_levels() {
  std::string fault;
  geometry::JobParameters p = geometry::read_job_parameters(fault);
  // Should the run stop before it writes them, the corner stage must not
  // find an earlier job's pieces and window.
  services::delete_old_file(chain_files::path_record_name);
  services::delete_old_file(chain_files::window_file_name);
  // Chain files are written only for this job's levels, and none in 3-D
  // contour mode: those of an earlier job would pass for this one's.
  chain_files::delete_level_chain_files();
  if (!fault.empty()) services::stop_after_message(fault);
  services::console_list({"   "});
  services::console_list({services::console_text(166, true)});
  services::console_list({"   "});

  Settings settings;
  int marker = 0;
  services::fexist(contour_3d_marker, marker);
  settings.contour_3d = marker != 0;
  if (settings.contour_3d) {
    p.value(37) = 1000000.0f;
    p.value(9) = std::min(p.value(9), 0.05f);
  }
  levelpath::redcont(ordering_reduction(p.value(9)));
  services::console_list({services::console_text(42, false)});
  services::console_list({"      "});

  ContourEntries entries(read_reduced_table(), open_reduced_points());
  const int path_unit = services::freeunit();
  int err = 0;
  services::openunf(path_unit, chain_files::path_record_name, 2, err);

  settings.d = read_step(p);
  settings.link = static_cast<float>(1.2f * ext{settings.d});
  Levels levels = read_levels();
  services::progress_bar(levels.nlast, 0);
  p.value(37) = std::max({p.value(37), p.value(3), p.value(4)});
  settings.gap = p.value(37);

  Ordering ordering(settings, entries, std::move(levels), path_unit);
  ordering.run();
  chain_files::write_end_record(path_unit);
  services::close_unit(path_unit);
  write_window(ordering.window());
}

}  // namespace levelorder
