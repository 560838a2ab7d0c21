// The chain file of one level, "$TMP/niv<L>.tmp" for level index L of the
// contour table: an xyz file that holds each joined chain of the level
// between two separator records, its points at the Z of the level, so that
// two chains in a row are parted by two separators. Nothing in the chain
// reads it back; it is kept for the application outside.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/chain_files/xyz_file.h"

namespace chain_files {

// "$TMP/niv" + the digits of level + ".tmp": "$TMP/niv7.tmp", "$TMP/niv123.tmp".
std::string level_chain_name(int level);

// Deletes every chain file of a level 1 to 5000 in the temporary directory,
// so that none of an earlier job stands beside this job's.
void delete_level_chain_files();

// One chain on a unit the caller opened: separator, points, separator.
void write_level_chain(int unit, const std::vector<XyzRecord>& chain);

struct LevelChains {
  std::vector<std::vector<XyzRecord>> chains;
  // The last chain had no closing separator (the writer died); it is kept
  // as the last entry.
  bool last_chain_open = false;
};

bool write_level_chain_file(const std::string& path, const std::vector<std::vector<XyzRecord>>& chains);
// Nothing when the file is missing, a record is short or a point stands
// outside a chain.
std::optional<LevelChains> read_level_chain_file(const std::string& path);

}  // namespace chain_files
