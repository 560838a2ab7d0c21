// The files of the pocket routines in the temporary directory: the pocket
// contours "$TMP/pk.tmp" (an xyz file, a record whose x is 99990 or more
// separating contours), the scan groups "$TMP/intsec.tmp" and the pocket
// path "$TMP/pm.tmp", all unformatted sequential files.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/io_items.h"

namespace levelpath {

inline constexpr std::string_view pocket_contours_name = "$TMP/pk.tmp";
inline constexpr std::string_view scan_groups_name = "$TMP/intsec.tmp";
inline constexpr std::string_view pocket_path_name = "$TMP/pm.tmp";

// A record of "$TMP/intsec.tmp": a point and the index of its contour; a
// record with x = 99999.0 (y the same, the contour of the group's scan
// segment) closes a group.
struct GroupRecord {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t contour = 0;
  bool operator==(const GroupRecord&) const = default;
};

// A record of "$TMP/pm.tmp": a point of the path, its z and its contour;
// pocket_path_separator follows every group.
struct PocketPathRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t contour = 0;
  bool operator==(const PocketPathRecord&) const = default;
};

inline constexpr std::int32_t group_end_kind = 999;
inline constexpr PocketPathRecord pocket_path_separator{99999.0f, 99999.0f, 99999.0f, group_end_kind};

void write_group_record(int unit, const GroupRecord& record);
services::IoStatus read_group_record(int unit, GroupRecord& record);
void write_pocket_path_record(int unit, const PocketPathRecord& record);
services::IoStatus read_pocket_path_record(int unit, PocketPathRecord& record);

// The message and the stop of a pocket routine that cannot go on.
[[noreturn]] void pocket_stop(std::string_view message);

// Opens an input file of the pocket routines on a free unit; a file that
// is not there stops the run ("File pk.tmp not found !").
int open_pocket_input(std::string_view name);

// Ends the reading loop of an input file: true at its end; a read error
// (a damaged file) stops the run rather than pass for its end.
bool input_ended(services::IoStatus status, std::string_view name);

}  // namespace levelpath
