#include "programs/levelslice/stage_files.h"

#include <unistd.h>

#include "programs/levelslice/point_table.h"
#include "services/file_units.h"

namespace levelslice {

SliceFiles slice_files(std::string_view tmp_dir, int direction) {
  std::string dir(tmp_dir);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const bool x = direction == 1;
  return {dir + (x ? "usi.x" : "usi.y"), dir + (x ? "dz.x" : "dz.y"), dir + (x ? "diff1.res" : "diff2.res"),
          dir + "tslfic.tmp"};
}

std::string corner_marker_path(std::string_view tmp_dir) {
  std::string dir(tmp_dir);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "corner.tmp";
}

int free_unit() {
  int unit = 3;
  while (services::unit_is_open(unit)) ++unit;
  return unit;
}

CrossingRecord level_end_record(std::int16_t last_attribute) {
  return {level_end_value, level_end_value, level_end_value, level_end_kind, last_attribute};
}

bool opencross(int direction, const SliceFiles& files, int& crossing_unit, int& profile_unit) {
  crossing_unit = free_unit();
  ::unlink(files.crossing.c_str());
  services::open_unit({crossing_unit, files.crossing, services::Disposition::new_file,
                       services::Form::unformatted});
  services::write_unformatted(crossing_unit, {2.0f, std::int32_t{direction == 1 ? 0 : 1}});
  if (!services::inquire_exists(files.profile)) {
    services::close_unit(crossing_unit, services::Keep::delete_file);
    crossing_unit = -1;
    profile_unit = -1;
    return false;
  }
  profile_unit = free_unit();
  services::open_unit({profile_unit, files.profile, services::Disposition::old_file,
                       services::Form::unformatted});
  return true;
}

void write_crossing(int unit, const CrossingRecord& r) {
  services::write_unformatted(unit, {r.x, r.y, r.z, r.kind, r.attribute});
}

int open_overflow(const std::string& path) {
  const int unit = free_unit();
  services::open_unit({unit, path, services::Disposition::unknown, services::Form::unformatted,
                       services::Access::direct, overflow_record_length});
  return unit;
}

}  // namespace levelslice
