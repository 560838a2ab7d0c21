// The files of one slicing direction. The crossing file (its layout in
// programs/chain_files/crossing_file.h) gets its header when it is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "programs/chain_files/crossing_file.h"

namespace levelslice {

// Paths for direction 1 ("usi.x" into "dz.x") or 2 ("usi.y" into "dz.y"),
// in the resolved temporary directory.
struct SliceFiles {
  std::string profile;     // section profile file
  std::string crossing;    // crossing file
  std::string difference;  // difference file, read in difference mode only
  std::string overflow;    // overflow file of the point table
};
SliceFiles slice_files(std::string_view tmp_dir, int direction);
std::string corner_marker_path(std::string_view tmp_dir);  // "corner.tmp": only crossings marked steep

// The crossing file's records, one layout for the writer here and the
// readers after it.
using chain_files::CrossingRecord;
using chain_files::level_end_kind;
using chain_files::level_end_record;
using chain_files::level_end_value;
using chain_files::write_crossing;

// `opencross`: creates the crossing file and writes its header, then opens
// the section profile file. false when the profile file does not exist:
// nothing is left open and the new crossing file is deleted again.
bool opencross(int direction, const SliceFiles& files, int& crossing_unit, int& profile_unit);

// Opens the overflow file of the point table (direct, unknown status).
int open_overflow(const std::string& path);

}  // namespace levelslice
