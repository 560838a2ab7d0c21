// The files of one slicing direction and the records of the crossing file:
// a header (2.0, then 0 for sections at constant x or 1 at constant y), the
// crossings of each level closed by a level end record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The first file unit from 3 upward that is not open.
int free_unit();

struct CrossingRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t kind = 0;       // 1 falling, 2 rising; 999 in a level end record
  std::int16_t attribute = 0;  // 1 steep, 0 shallow
  bool operator==(const CrossingRecord&) const = default;
};
inline constexpr float level_end_value = 99999.0f;
inline constexpr std::int32_t level_end_kind = 999;
// The level end record carries the attribute of the last crossing computed
// so far in the run; readers give it no meaning of its own.
CrossingRecord level_end_record(std::int16_t last_attribute);

// `opencross`: creates the crossing file and writes its header, then opens
// the section profile file. false when the profile file does not exist:
// nothing is left open and the new crossing file is deleted again.
bool opencross(int direction, const SliceFiles& files, int& crossing_unit, int& profile_unit);
void write_crossing(int unit, const CrossingRecord& record);

// Opens the overflow file of the point table (direct, unknown status).
int open_overflow(const std::string& path);

}  // namespace levelslice
