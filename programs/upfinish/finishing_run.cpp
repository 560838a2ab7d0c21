#include "programs/upfinish/finishing_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "facets/facet_base.h"
#include "facets/move_kind.h"
#include "facets/result_file.h"
#include "facets/safe_z.h"
#include "facets/tool_contact.h"
#include "facets/tool_frame.h"
#include "geometry/parameter_file.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/real_arithmetic.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/tool_names.h"

namespace upfinish {
namespace {

using services::ext;
using services::stored;

constexpr float unlimited = 999.0f;       // parameters 43, 48 and 36 at this value
constexpr float vertical_radius = 999.0f;
constexpr float no_limit = 100000.0f;

int whole(float v) { return services::real_to_int(v); }

void blank_line() { services::console_list({" "}); }

// The title goes out as the whole line of the text file, not cut at its
// last non-blank character.
// The passes over the section profile file, writing into the result unit.
class FinishingPasses {
 public:
  // settings is kept by reference and must outlive this object. The output function holds its own
  // copy of the unit number.
  FinishingPasses(const FinishSettings& settings, int profile_unit, int result_unit)
      : settings_(settings), profile_unit_(profile_unit), result_unit_(result_unit), side_(settings.side),
        moves_(settings.moves, [result_unit](float x, float y, float z, int kind) {
          facets::ecores(result_unit, x, y, z, kind);
        }) {}

  UpwardMoves& moves() { return moves_; }

  // Reads the header record and runs every section; the pass ends at the
  // end of the file or at a section that the file cuts short.
  void run_pass() {
    services::progress_bar(settings_.total, 0);
    progress_ = 0;
    moves_.first_point = true;
    float h = 0.0f;
    std::int32_t direction = 0;
    if (!read_record({h, direction})) return;
    moves_.settings.direction = direction == 1 ? 1 : 0;
    if (!moves_.second_pass) moves_.last.y = no_point;
    Section section;
    for (;;) {
      float x = 0.0f;
      if (!read_record({x})) return;
      // A section without a coordinate has no point records.
      if (x > invalid_height) continue;
      show_progress(x);
      if (!read_section(profile_unit_, settings_.single_pass, section)) return;
      moves_.section = x;
      process_section(moves_, section, settings_.limits, side_);
    }
  }

  // The second pass comes from the other end of every section.
  void turn() {
    // run_pass starts by reading the header record, so the file has to be back at its beginning.
    services::rewind_unit(profile_unit_);
    moves_.second_pass = true;
    side_ = side_ == 1 ? 0 : 1;
    services::progress_bar(settings_.total, settings_.total);
    blank_line();
  }

  // Up to the safe Z over the end of the path; without a path, no move.
  void finish() {
    services::progress_bar(settings_.total, settings_.total);
    blank_line();
    const PathPoint& end = moves_.last;
    if (moves_.wrote_any())
      facets::ecores(result_unit_, end.x, end.y, moves_.settings.safe_z, facets::move_kind::clearance);
    services::close_unit(profile_unit_);
    services::close_unit(result_unit_);
  }

 private:
  // A record of the section file: false at its end; one that does not read
  // is a run-time input error.
  bool read_record(services::InList fields) {
    const services::IoStatus read = services::try_read_unformatted(profile_unit_, fields);
    if (read == services::IoStatus::error) services::unit_error("read", profile_unit_);
    return read == services::IoStatus::ok;
  }

  void show_progress(float x) {
    // Counts from the end where the work starts. With low 10 and total 100, x = 60 gives 50 from
    // either end, while x = 110 gives 100 for origin 0 and 0 for origin 100.
    const int value = whole(stored(std::fabs(ext{x} - settings_.low - settings_.origin)));
    if (value == progress_) return;
    progress_ = value;
    services::progress_bar(settings_.total, value);
  }

  const FinishSettings& settings_;
  int profile_unit_;
  int result_unit_;
  int side_;
  int progress_ = 0;
  UpwardMoves moves_;
};

// A stop leaves no result file: a header alone would read as a job with
// nothing to cut.
[[noreturn]] void stop_without_result(int result_unit, const std::string& message) {
  services::close_unit(result_unit, services::Keep::delete_file);
  services::stop_after_message(message);
}

int open_profile_file(const FinishSettings& settings, int result_unit) {
  const std::string name = services::toolfile(settings.tool, ".usi");
  if (!services::inquire_exists(name)) stop_without_result(result_unit, "File " + name + " not found !");
  const int unit = services::freeunit();
  services::open_unit({unit, name, services::Disposition::unknown, services::Form::unformatted});
  services::rewind_unit(unit);
  return unit;
}

}  // namespace

FinishSettings finish_settings(const geometry::JobParameters& p) { return finish_settings(p, p); }

FinishSettings finish_settings(const geometry::JobParameters& p, const geometry::JobParameters& written) {
  FinishSettings s;
  s.tool = whole(p.value(2));
  s.radius = p.value(3);
  s.direction = whole(p.value(8));
  const int side_code = whole(p.value(21));
  MoveSettings& m = s.moves;
  s.corner_radius = stored(ext{p.value(3)} + p.value(10));
  s.flat_radius = p.value(4) > 0.0f ? stored(ext{p.value(4)} - s.corner_radius) : p.value(4);
  m.rmax = std::max(p.value(3), p.value(4));
  m.clearance = p.value(20);
  m.safe_z = p.value(18);
  m.direction = s.direction;
  s.limits = {p.value(48), p.value(43)};
  if (written.value(48) == unlimited && written.value(43) == unlimited) {
    s.limits = {no_limit, no_limit};
    s.single_pass = true;
  }
  if (whole(p.value(47)) == 3) {
    m.arc_radius = p.value(36);
    if (written.value(36) == vertical_radius) {
      m.arc_radius = 0.0f;
      m.vertical = true;
    } else if (!(m.arc_radius > m.clearance)) {
      m.arc_radius = stored(ext{m.clearance} + 1.0f);
    }
  }
  const bool first_codes = s.direction == 0 ? (side_code == 1 || side_code == 4) : (side_code == 1 || side_code == 2);
  s.side = first_codes ? 1 : 0;
  s.low = s.direction == 0 ? p.value(13) : p.value(15);
  const float high = s.direction == 0 ? p.value(14) : p.value(16);
  s.total = whole(stored(ext{high} - s.low));
  const bool from_low = s.direction == 0 ? (side_code == 1 || side_code == 2) : (side_code == 1 || side_code == 4);
  s.origin = from_low ? 0 : s.total;
  return s;
}

void finish_upward() {
  blank_line();
  blank_line();
  services::console_list({services::console_text(192, false)});
  blank_line();
  // The job parameters as written and in model units (getjobpar's two steps).
  std::string fault;
  const geometry::JobParameters written = geometry::read_written_job_parameters(fault);
  geometry::JobParameters parameters = written;
  geometry::parunitsin(parameters.rdata);
  if (fault.empty()) fault = geometry::tool_radius_fault(parameters);
  if (!fault.empty()) {
    // Nor is an earlier job's result left as this one's.
    services::delete_old_file(result_name);
    services::stop_after_message(fault);
  }
  FinishSettings settings = finish_settings(parameters, written);

  const int result_unit = services::freeunit();
  int count = 0;
  float r = 0.0f;
  facets::openres(result_unit, result_name, count, r);
  if (services::unit_is_open(result_unit)) services::close_unit(result_unit, services::Keep::delete_file);
  facets::crfres(result_unit, result_name, settings.direction, settings.radius);
  const int profile_unit = open_profile_file(settings, result_unit);

  float tool_safe_z = 0.0f;
  // A safe Z that was read is used, copied into the journal or not.
  // Without one no pass may run: it would run without the facet base and
  // the tool, so that no contact query saw the part.
  if (!facets::find_safe_z(services::freeunit(), settings.tool, tool_safe_z).found)
    stop_without_result(result_unit, facets::safe_z_missing_text(settings.tool));
  FinishingPasses passes(settings, profile_unit, result_unit);
  passes.moves().settings.safe_z = stored(ext{settings.moves.safe_z} + tool_safe_z);
  int err = 0;
  facets::inibase(10, 11, err);
  if (err != 0) stop_without_result(result_unit, "PROBLEME AVEC inibase");
  if (facets::initool(settings.corner_radius, settings.flat_radius, settings.tool) != 0)
    stop_without_result(result_unit, facets::tool_frame_fault(settings.tool));
  passes.run_pass();
  if (settings.single_pass) return passes.finish();
  passes.turn();
  passes.run_pass();
  passes.finish();
}

}  // namespace upfinish
