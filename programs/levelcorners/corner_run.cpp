#include "programs/levelcorners/corner_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "geometry/parameter_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/step_file.h"
#include "programs/chain_files/window_file.h"
#include "programs/levelcorners/block_regrouping.h"
#include "programs/levelcorners/chamfer.h"
#include "programs/levelcorners/corner_settings.h"
#include "programs/levelcorners/corner_treatment.h"
#include "programs/levelcorners/model_section.h"
#include "programs/levelcorners/redundant_point.h"
#include "programs/levelcorners/reference_levels.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace levelcorners {
namespace {

using chain_files::PathRecord;
using services::ext;

constexpr int console_text_line = 139;
// The model section reaches this far below the reference level.
constexpr float below_reference = 1.0f;

int create(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 2, err);
  return unit;
}

// The files that levelorder leaves: without them there is nothing to
// treat, and the run says so rather than fail on its first read.
int open_input(std::string_view name, std::string_view shown) {
  int found = 0;
  services::fexist(name, found);
  if (found == 0) services::stop_after_message("File " + std::string(shown) + " not found !");
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 1, err);
  return unit;
}

chain_files::ContourWindow read_window() {
  const int unit = open_input(chain_files::window_file_name, "tslcon.dim");
  chain_files::ContourWindow w;
  if (chain_files::read_window(unit, w) != services::IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  return w;
}

// The levels of the level file by index, to its end or its first line
// that does not read; none when it does not open.
std::vector<float> read_levels(int& nlev) {
  std::vector<float> zlev(static_cast<std::size_t>(chain_files::level_file_capacity), 0.0f);
  nlev = 0;
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::level_file_name, 1, err);
  if (err != 0) return zlev;
  chain_files::Level level;
  while (chain_files::read_level(unit, level) == services::IoStatus::ok) {
    if (level.index > chain_files::level_file_capacity) services::stop_after_message("Number of levels > 5000");
    if (level.index < 1) services::stop_after_message("Level index " + std::to_string(level.index) + " < 1 in level.tov");
    zlev[static_cast<std::size_t>(level.index - 1)] = level.z;
    // This is the index of the last line read, not a count of lines: indices 1, 2 and 5 give 5,
    // and levels 3 and 4 keep the initial 0.
    nlev = level.index;
  }
  services::close_unit(unit);
  return zlev;
}

class CornerRun {
 public:
  CornerRun(const CornerSettings& settings, const chain_files::ContourWindow& window)
      : st_(settings), window_(window) {}

  // In level mode this has to come before run: until then zref_ holds only its placeholder and no
  // section is prepared.
  void prepare_model() {
    int nlev = 0;
    const std::vector<float> zlev = read_levels(nlev);
    zref_ = reflevs(nlev, zlev);
    prepare(zref_.front());
  }

  // The contours of the path record file, treated into the files of units.
  void run(int path_unit, const CornerUnits& units) {
    units_ = units;
    for (;;) {
      PathRecord r;
      const services::IoStatus s = chain_files::read_path_record(path_unit, r);
      if (s == services::IoStatus::end_of_file) break;
      // A broken record is an error, not the end of the contours: a
      // shorter result would pass for the whole one.
      if (s != services::IoStatus::ok) services::unit_error("read", path_unit);
      // Taken before the kind is looked at, so that the end record carries the attribute of the
      // last record of whatever kind.
      last_attribute_ = r.attribute;
      if (r.kind == facets::move_kind::cut) {
        add_point(r);
        continue;
      }
      // A contour is treated only when a record that is not a cut follows its last point. Several
      // such records in a row find no points and start nothing.
      if (!x_.empty()) end_contour();
      contours_ = std::max(contours_, 1);
      services::progress_bar(window_.pieces, contours_);
      x_.clear();
      y_.clear();
    }
  }

  int corners() const { return corners_; }
  std::int16_t last_attribute() const { return last_attribute_; }

 private:
  void prepare(float reference) {
    // With a reference level of 10 the section reaches down to 9.
    intzprep(window_.xmin, window_.ymin, window_.xmax, window_.ymax,
             services::stored(ext{reference} - below_reference));
  }

  // A point that makes the one before it redundant takes its place.
  void add_point(const PathRecord& r) {
    x_.push_back(r.x);
    y_.push_back(r.y);
    // One Z serves the whole contour, that of its latest point.
    zc_ = r.z;
    const int n = static_cast<int>(x_.size());
    // The limit applies to the points held, not to the records read, since redundant points have
    // already gone. The run stops as soon as 50000 are held.
    if (n >= contour_capacity) services::stop_after_message("n > 50000");
    int redundant = 0;
    redunpt(n, x_, y_, acc_, redundant);
    if (redundant == 1) {
      x_.pop_back();
      y_.pop_back();
      x_.back() = r.x;
      y_.back() = r.y;
    } else {
      // The point before stays as a vertex, so a new straight run begins with no deviation
      // gathered.
      acc_ = 0.0f;
    }
  }

  void end_contour() {
    int nc = 0;
    chamfer(static_cast<int>(x_.size()), x_, y_, st_.d, nc, xo_, yo_);
    // A contour more than s below the current reference moves on to the next one: with a reference
    // of 10 and s 0.05, Z 9.9 does and Z 9.96 does not. The position never goes back and moves by
    // one level per contour at most, so contours are expected from the top down. This has to
    // precede corncont, whose corner loops use the section.
    if (level_mode(st_) && ext{zref_[position_ - 1]} - st_.s > zc_) {
      position_ = std::min(position_ + 1, static_cast<int>(zref_.size()));
      prepare(zref_[position_ - 1]);
    }
    corners_ += corncont(st_, units_, nc, xo_, yo_, zc_);
    ++contours_;
  }

  CornerSettings st_;
  CornerUnits units_;
  chain_files::ContourWindow window_;
  std::vector<float> zref_{no_reference_level};
  // Counts from 1, so the level in use is zref_[position_ - 1].
  int position_ = 1;
  std::vector<float> x_, y_, xo_, yo_;
  float zc_ = 0.0f;
  // The deviation of the straight runs dropped, over all contours.
  float acc_ = 0.0f;
  int contours_ = 0;
  int corners_ = 0;
  std::int16_t last_attribute_ = 1;
};

}  // namespace

void treat_corners() {
  SettingInputs in = find_markers();
  if (in.no_corner_file) services::console_list({"zcor.not found !"});
  CornerUnits units;
  // A run that stops early leaves no earlier job's result of its kind, and
  // no run leaves those of the other mode.
  if (in.contour_3d_file) {
    in.angle_degrees = read_angle_file();
    units.zone = create(zone_file_name);
    units.t4 = create(sharp_file_name);
    services::delete_old_file(corner_file_name);
    services::delete_old_file(treated_file_name);
  } else {
    for (const std::string_view old : {treated_file_name, zone_file_name, sharp_file_name, corner_file_name})
      services::delete_old_file(old);
  }

  std::string fault;
  const geometry::JobParameters p = geometry::read_job_parameters(fault);
  if (fault.empty()) fault = geometry::tool_radius_fault(p);
  if (!fault.empty()) services::stop_after_message(fault);
  in.step = read_step();
  const CornerSettings st = derive_settings(p, in);
  // The chamfers and the corner cuts are measured in sections.
  if (!(st.d > 0.0f))
    services::stop_after_message(in.step ? chain_files::step_spacing_fault : chain_files::parameter_spacing_fault);
  const chain_files::ContourWindow window = read_window();
  CornerRun run(st, window);
  if (level_mode(st)) run.prepare_model();

  const std::string text = services::console_text(console_text_line, false);
  const int path_unit = open_input(chain_files::path_record_name, "tslcon.sup");
  services::console_list({"       "});
  services::console_list({text});
  services::console_list({"       "});
  services::progress_bar(window.pieces, 0);
  if (st.mode3d == 0) units.inf = create(treated_file_name);

  run.run(path_unit, units);

  if (st.mode3d == 0) {
    chain_files::write_path_record(units.inf, {chain_files::path_marker, chain_files::path_marker,
                                               chain_files::path_marker, facets::move_kind::clearance,
                                               run.last_attribute()});
    services::close_unit(units.inf);
  }
  services::close_unit(path_unit);
  services::console_list({"nn", run.corners()});
  if (st.mode3d != 0) {
    if (level_mode(st)) {
      regroup_corners(units.zone, units.t4);
    } else {
      services::close_unit(units.zone);
      services::close_unit(units.t4);
    }
  }
}

}  // namespace levelcorners
