#include "programs/levelslice/slicing_run.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "facets/safe_z.h"
#include "geometry/parameter_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/step_file.h"
#include "programs/levelslice/level_list.h"
#include "programs/levelslice/run_ends.h"
#include "programs/levelslice/section_slicing.h"
#include "programs/levelslice/slice_settings.h"
#include "programs/levelslice/stage_files.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/list_directed.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/temp_directory.h"
#include "services/tool_names.h"
#include "services/units.h"
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {

using services::ext;

constexpr float no_valid_point = 99990.0f;  // a lowest z above this: no section holds a point

// A new formatted file on a free unit; a failing open is fatal.
int create_text_file(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, name, -2, err);
  return unit;
}

std::string_view profile_name(int direction) { return direction == 1 ? "usi.x" : "usi.y"; }

// `openusi`: the section profile file of the direction, existing, on a
// free unit. The err code of the open (0 when it is open).
int openusi(int direction, int& unit) {
  unit = services::freeunit();
  int err = 0;
  services::openunf(unit, "$TMP/" + std::string(profile_name(direction)), 1, err);
  return err;
}

// The outputs the programs after this one read: none of an earlier job
// may be left for them by a run that stops or writes no levels.
void delete_old_outputs() {
  for (const std::string_view old : {chain_files::step_file_name, chain_files::level_file_name,
                                     chain_files::crossing_x_name, chain_files::crossing_y_name})
    services::delete_old_file(old);
}

SliceSettings settings_of(const geometry::JobParameters& parameters) {
  try {
    return slice_settings(parameters);
  } catch (const BadJobParameter& bad) {
    services::stop_after_message("job parameter " + std::to_string(bad.index) + " out of range");
  }
}

int section_step_of(const SliceSettings& settings, std::int32_t count) {
  try {
    return section_step(settings, count);
  } catch (const BadJobParameter& bad) {
    services::stop_after_message("job parameter " + std::to_string(bad.index) + " out of range");
  }
}

struct Profiles {
  float zmin = 0.0f;        // the larger of the two lowest z
  std::int32_t count = 0;   // the larger of the two point record counts
  ProfileRecords records[2];  // each file's records, so that its loading need not read it again
};

// The run-end file of both profile files. A missing profile file stops
// the run: there is nothing to slice.
Profiles scan_profiles() {
  const int output = services::freeunit();
  int err = 0;
  services::openunf(output, "$TMP/usict.tmp", 2, err);
  Profiles profiles;
  float zlow[2] = {};
  for (int direction = 1; direction <= 2; ++direction) {
    int input = 0;
    if (openusi(direction, input) != 0) services::stop_after_message(std::string(profile_name(direction)) + " not found !");
    const ProfileScan scan = runends(output, input, &profiles.records[direction - 1]);
    zlow[direction - 1] = scan.zlow;
    profiles.count = std::max(profiles.count, scan.count);
  }
  services::close_unit(output);
  profiles.zmin = std::max(zlow[0], zlow[1]);
  return profiles;
}

// The level list from top to bottom, its first and last level moved in by
// the smaller of the gap and 0.05 when the tool has no level band file.
std::vector<float> job_levels(float top, float bottom, float safe_z, const SliceSettings& s) {
  float scale = 1.0f;
  services::getscale(scale);
  std::vector<float> levels = levlist(top, bottom, s.dz, s.tool, services::freeunit(), s.gap, scale);
  int bands = 0;
  services::fexist(services::toolfile(s.tool, ".niv"), bands);
  // A constant step from a top above the bottom gives at least one level,
  // unless the count of its levels is beyond any integer: the level file
  // would be empty and the job cut on nothing.
  if (bands == 0 && levels.empty() && top > bottom) {
    std::string shown = services::list_directed_record({safe_z});
    shown.erase(0, shown.find_first_not_of(' '));
    services::stop_after_message("Safe Z " + shown + " of tool " + std::to_string(s.tool) +
                                 ": too far above the part to count its levels");
  }
  if (bands == 0 && levels.size() > 1) {
    const float shift = std::min(s.gap, 0.05f);
    levels.front() = static_cast<float>(ext{levels.front()} - shift);
    levels.back() = static_cast<float>(ext{levels.back()} + shift);
  }
  return levels;
}

void write_level_file(const std::vector<float>& cut_z) {
  const int unit = create_text_file(chain_files::level_file_name);
  for (std::size_t i = 0; i < cut_z.size(); ++i)
    chain_files::write_level(unit, {static_cast<std::int32_t>(i + 1), cut_z[i]});
  services::close_unit(unit);
}

void stop_on(SliceStatus status, int direction) {
  switch (status) {
    case SliceStatus::ok:
      return;
    case SliceStatus::profile_missing:
      services::stop_after_message(std::string(profile_name(direction)) + " not found !");
    case SliceStatus::difference_missing:
      services::stop_after_message("diff.res not found !");
    case SliceStatus::too_many_difference_points:
      services::stop_after_message("ni > 700000");
  }
}

}  // namespace

void slice_job() {
  delete_old_outputs();
  std::string fault;
  const geometry::JobParameters parameters = geometry::read_job_parameters(fault);
  if (fault.empty()) fault = geometry::tool_radius_fault(parameters);
  if (!fault.empty()) services::stop_after_message(fault);
  const SliceSettings settings = settings_of(parameters);

  int unit = create_text_file("$TMP/dist");
  services::write_list(unit, {settings.spacing});
  services::close_unit(unit);

  std::string text(services::message_text_length, ' ');
  int length = 0;
  services::gettextg(68, text, length);
  services::console_list({"   "});
  services::console_list({std::string_view(text).substr(0, static_cast<std::size_t>(std::max(length, 0)))});

  Profiles profiles = scan_profiles();

  const int step = section_step_of(settings, profiles.count);
  const float spacing = step_spacing(settings, step);
  // leveltrace divides by the spacing.
  if (!(spacing > 0.0f)) services::stop_after_message(chain_files::parameter_spacing_fault);
  unit = create_text_file(chain_files::step_file_name);
  chain_files::write_step(unit, spacing);
  services::close_unit(unit);

  if (profiles.zmin > no_valid_point) {
    services::trtmsg("zmin > 9999");
    return;
  }

  // Without the tool's safe Z the levels would start at 0: a job cut on
  // nothing. A value read but not copied into the journal still counts.
  float safe_z = 0.0f;
  if (!facets::find_safe_z(services::freeunit(), settings.tool, safe_z).found)
    services::stop_after_message(facets::safe_z_missing_text(settings.tool));

  const float top = static_cast<float>(ext{safe_z} - settings.radius);
  const float bottom = static_cast<float>(ext{profiles.zmin} - settings.radius);
  const std::vector<float> cut_z = cut_heights(job_levels(top, bottom, safe_z, settings), settings.radius);
  write_level_file(cut_z);

  std::int16_t attribute = 0;
  const std::string tmp = services::temp_directory().value_or(".");
  int steep_only = 0;
  services::fexist("$TMP/corner.tmp", steep_only);
  for (int direction = 1; direction <= 2; ++direction) {
    DirectionJob job;
    job.direction = direction;
    job.files = slice_files(tmp, direction);
    job.cut_z = cut_z;
    job.section_step = step;
    job.difference_mode = settings.difference_mode;
    job.steep_only = steep_only == 1;
    job.tan_a = settings.tan_a;
    job.safe_z = safe_z;
    job.zmin = profiles.zmin;
    job.records = &profiles.records[direction - 1];
    stop_on(slice_direction(job, attribute), direction);
    profiles.records[direction - 1] = {};
  }
}

}  // namespace levelslice
