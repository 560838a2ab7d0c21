/*
 * Runs the level chaining job from the parameters to the closed result file. The contour table and
 * points are ordered into one working file of level path records, and chnpass then works on it in
 * cycles: a first pass, further passes while it asks for them, and a final pass. RunState carries
 * the settings, the tool probe and the flags between the passes. When a cycle leaves a remainder,
 * that becomes the input of the next cycle, whose result points are added to the same result unit.
 */
#include "programs/levelchain/chaining_run.h"

#include <algorithm>
#include <string>

#include "facets/facet_base.h"
#include "facets/result_file.h"
#include "facets/safe_z.h"
#include "facets/tool_contact.h"
#include "facets/tool_frame.h"
#include "geometry/parameter_file.h"
#include "programs/chain_files/step_file.h"
#include "programs/levelchain/chain_ordering.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/real_arithmetic.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"

namespace levelchain {
namespace {

using services::ext;
using services::stored;

// Added to P(10) for the allowance of the obstacle profiles.
constexpr float contact_margin = 0.02f;

// Every stop leaves no finished path of an earlier job behind for the
// application to take as this job's.
[[noreturn]] void stop_with(std::string_view message) {
  // The deletion has to come first, as the call after it does not return.
  services::delete_old_file(working_name);
  services::stop_after_message(message);
}

// Escape, [2A is the terminal sequence that moves the cursor up two lines.
void cursup() { services::console_list({std::string{'\x1b', '[', '2', 'A'}}); }

void cycle_lines() {
  services::console_list({"   "});
  services::console_list({services::console_text(38)});
  services::console_list({"   "});
}

// Empty when the step file does not open, which sends the caller to parameter 7. A file that opens
// but gives no value goes to unit_error instead of falling back.
std::optional<float> read_step() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::step_file_name, 1, err);
  if (err != 0) return std::nullopt;
  float value = 0.0f;
  if (chain_files::read_step_spacing(unit, value) != services::IoStatus::ok) services::unit_error("read", unit);
  services::close_unit(unit);
  return value;
}

// The contours come from leveltrace; without them there is nothing to
// chain, and the empty files an open would create read as a fault.
[[noreturn]] void stop_missing(std::string_view name) { stop_with("File " + std::string(name) + " not found ?"); }

std::vector<ChainEntry> read_table() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::contour_table_name, 1, err);
  if (err != 0) stop_missing("tslcon.tab");
  std::vector<chain_files::ContourEntry> lines;
  chain_files::ContourEntry line;
  // The direction column is not read: whatever stands there is skipped.
  while (services::try_read_list(unit, {line.first, line.last, line.level}) == services::IoStatus::ok)
    lines.push_back(line);
  services::close_unit(unit);
  return chain_entries(lines);
}

// Returns the unit still open, because the ordering fetches points by record number; chain_levels
// closes it afterwards.
int open_points() {
  std::string path;
  services::resolve_or_stop(chain_files::contour_points_name, path);
  if (!services::inquire_exists(path)) stop_missing("tslcon.res");
  const int unit = services::freeunit();
  services::open_unit(chain_files::contour_points_request(unit, path, services::Disposition::old_file));
  return unit;
}

// Completes the settings pass_settings began, so it must run before the ordering and the passes,
// which use the safe Z.
void prepare_tool(const geometry::JobParameters& p, PassSettings& s) {
  int err = 0;
  const int u = services::freeunit();
  facets::inibase(u, u + 1, err);
  // Without a facet base every contact and side test would be void.
  if (err != 0) stop_with("PROBLEME AVEC inibase");
  const int tool = services::real_to_int(p.value(2));
  float tool_safe_z = 0.0f;
  int ok = 0;
  facets::lizsecu(services::freeunit(), tool, tool_safe_z, ok);
  if (ok != 1) stop_with("iconf != 1 in lizsecu");
  // Replaces the plain P(18) by P(18) plus the safe Z of the tool: 50 and 20 give 70.
  s.safe_z = stored(ext{p.value(18)} + tool_safe_z);
  // The second argument is how far the outer radius exceeds the tip radius: 10.5 and 3.5 give 7,
  // and equal radii give 0.
  if (facets::initool(s.tip_radius, std::max(stored(ext{s.outer_radius} - s.tip_radius), 0.0f), tool) != 0)
    stop_with(facets::tool_frame_fault(tool));
}

void write_working_file(const std::vector<chain_files::LevelPathRecord>& records) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, working_name, 2, err);
  for (const auto& r : records) chain_files::write_level_path_record(unit, r);
  services::close_unit(unit);
}

// The points of a later cycle's result file go after those of the first.
void append_cycle() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, cycle_name, 1, err);
  // Without a cycle file there are no points to add, and the result unit stays as it is.
  if (err != 0) return;
  facets::copy_result_points(unit, result_unit);
  services::close_unit(unit);
}

// The remainder of the last cycle becomes the next cycle's working file.
void start_cycle() {
  // append_cycle reads result points from this same name, so it must have run before the file is
  // deleted and filled with path records.
  services::delete_old_file(cycle_name);
  const int out = services::freeunit();
  int err = 0;
  services::openunf(out, cycle_name, 2, err);
  const int in = services::freeunit();
  services::openunf(in, remainder_name, 1, err);
  // Without a remainder file the new working file is left empty.
  if (err == 0) {
    chain_files::LevelPathRecord r;
    while (chain_files::read_level_path_record(in, r) == services::IoStatus::ok)
      chain_files::write_level_path_record(out, r);
    services::close_unit(in);
  }
  services::close_unit(out);
}

}  // namespace

// A step read from the step file takes precedence over P(7). With P(3) = 3, P(4) = 10 and P(10) =
// 0.5 the tip radius is 3.5, the outer radius 10.5 and the allowance 0.52. If P(4) is below P(3),
// the outer radius equals the tip radius.
PassSettings pass_settings(const geometry::JobParameters& p, std::optional<float> step) {
  PassSettings s;
  s.d = step.value_or(p.value(7));
  s.tip_radius = stored(ext{p.value(3)} + p.value(10));
  s.outer_radius = stored(ext{std::max(p.value(3), p.value(4))} + p.value(10));
  s.allowance = stored(ext{p.value(10)} + contact_margin);
  s.clearance = p.value(20);
  s.safe_z = p.value(18);
  return s;
}

void chain_levels() {
  std::string fault;
  const geometry::JobParameters p = geometry::read_job_parameters(fault);
  // The job's own stop follows the cause, when the file is what failed.
  if (!fault.empty()) services::trtmsg(fault);
  if (!fault.empty() || p.value(1) == 0.0f || p.value(2) == 0.0f) stop_with("levelchain rdata(1)=0");
  if (const std::string radius = geometry::tool_radius_fault(p); !radius.empty()) stop_with(radius);
  std::vector<ChainEntry> entries = read_table();
  const int points = open_points();
  services::delete_old_file(remainder_name);
  services::delete_old_file(working_name);

  RunState state;
  const std::optional<float> step = read_step();
  // Just the spacing that will be used is tested, so a bad P(7) does no harm beside a good step
  // file. Written as not above 0, the test also stops on a NaN.
  if (step ? !(*step > 0.0f) : !(p.value(7) > 0.0f))
    stop_with(step ? chain_files::step_spacing_fault : chain_files::parameter_spacing_fault);
  state.settings = pass_settings(p, step);
  state.probe = facet_probe();
  services::console_list({"   "});
  services::console_list({services::console_text(42)});
  prepare_tool(p, state.settings);

  const PointReader read = [points](int record) {
    chain_files::StoredPoint point;
    if (chain_files::read_contour_point(points, record, point) != services::IoStatus::ok)
      services::unit_error("read", points);
    return point;
  };
  // The reader is called during the ordering, so the points unit may be closed only after this
  // line.
  write_working_file(order_chains(std::move(entries), state.settings.d, state.settings.safe_z, read));
  services::close_unit(points);

  cycle_lines();
  // One turn is one cycle; it ends the loop when chnpass has left no remainder.
  for (;;) {
    int pass = 1;
    int mode = 0;
    chnpass(mode, pass, state);
    // chnpass changes mode through its reference, and a value other than 0 asks for one more pass.
    // If passes 1 and 2 ask and pass 3 does not, the final pass runs with pass at 3. The limit
    // ends the loop even if every pass asks.
    while (mode != 0 && pass < most_passes) {
      ++pass;
      mode = 0;
      chnpass(mode, pass, state);
    }
    cursup();
    mode = final_mode;
    chnpass(mode, pass, state);
    // The flag is still unset in the first cycle, so copying starts with the second.
    if (state.int_file) append_cycle();
    if (!state.remainder) break;
    // Cleared here so that the next cycle counts as the last unless chnpass sets it again.
    state.remainder = false;
    cycle_lines();
    start_cycle();
    state.int_file = true;
  }
  // Kept open until now because append_cycle adds the points of later cycles to it.
  services::close_unit(result_unit);
  cursup();
}

}  // namespace levelchain
