/*
 * Names the files of one slicing direction and opens them on free units. slice_files builds the
 * paths that opencross and open_overflow later take; opencross leaves either both of its files
 * open or neither.
 */
#include "programs/levelslice/stage_files.h"

#include <unistd.h>

#include "programs/levelslice/point_table.h"
#include "services/file_units.h"
#include "services/sequential_open.h"

namespace levelslice {

SliceFiles slice_files(std::string_view tmp_dir, int direction) {
  std::string dir(tmp_dir);
  // An empty directory gets no slash, so the names stay relative to the working directory instead
  // of landing in the root.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const bool x = direction == 1;
  // Both directions share the one overflow path, which is why open_overflow must accept a file
  // that already exists.
  return {dir + (x ? "usi.x" : "usi.y"), dir + (x ? "dz.x" : "dz.y"), dir + (x ? "diff1.res" : "diff2.res"),
          dir + "tslfic.tmp"};
}

std::string corner_marker_path(std::string_view tmp_dir) {
  std::string dir(tmp_dir);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "corner.tmp";
}

bool opencross(int direction, const SliceFiles& files, int& crossing_unit, int& profile_unit) {
  crossing_unit = services::freeunit();
  ::unlink(files.crossing.c_str());
  // A new_file open expects no file of that name, hence the unlink before it; its result is
  // ignored because a missing file is fine.
  services::open_unit({crossing_unit, files.crossing, services::Disposition::new_file,
                       services::Form::unformatted});
  chain_files::write_crossing_header(crossing_unit, direction == 1 ? chain_files::SectionDirection::constant_x
                                                                   : chain_files::SectionDirection::constant_y);
  // The profile name is resolved as spelled on disk (case ignored when
  // the exact spelling is missing), as the run-end scan found it.
  profile_unit = services::freeunit();
  int err = 0;
  services::openunf(profile_unit, files.profile, 1, err);
  if (err != 0) {
    // The header is already written by now, so a plain close would leave a crossing file without
    // crossings.
    services::close_unit(crossing_unit, services::Keep::delete_file);
    crossing_unit = -1;
    profile_unit = -1;
    return false;
  }
  return true;
}

int open_overflow(const std::string& path) {
  const int unit = services::freeunit();
  services::open_unit({unit, path, services::Disposition::unknown, services::Form::unformatted,
                       services::Access::direct, overflow_record_length});
  return unit;
}

}  // namespace levelslice
