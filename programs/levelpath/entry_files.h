// The small xyz files in which the final pass has each entry and exit
// built and then reads them back: the entry file (the entry records at
// their real heights, then the chain records), the exit file and the
// alternative entry file. A chain record carries no height of its own: its
// z is chain_height and the chain's level is meant.
#pragma once

#include <functional>
#include <string_view>

#include "programs/chain_files/xyz_file.h"

namespace levelpath {

inline constexpr std::string_view entry_file_name = "$TMP/first.tmp";
inline constexpr std::string_view exit_file_name = "$TMP/degac.tmp";
inline constexpr std::string_view alternative_file_name = "$TMP/second.tmp";

inline constexpr float chain_height = -99999.0f;
inline constexpr float chain_record_limit = -99990.0f;  // a z at or below it marks a chain record

inline bool is_chain_record(const chain_files::XyzRecord& r) { return r.z <= chain_record_limit; }

// The file of the name created anew on a free unit; the unit.
int create_xyz_file(std::string_view name);

// Every record of the file in turn, up to its end or a record that cannot
// be read; visit returns false to stop. Nothing when the file does not open.
void for_each_xyz(std::string_view name, const std::function<bool(const chain_files::XyzRecord&)>& visit);

}  // namespace levelpath
