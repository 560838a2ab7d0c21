/*
 * Names, clears, writes and reads the files that hold the joined chains of one level. The writer
 * sets each chain between two separators, and the reader finds the chains again by flipping one
 * flag at each separator, so the two depend on the same pairing. The deletion goes by the names
 * found in the temporary directory and accepts a name when level_chain_name would build the same
 * one.
 */
#include "programs/chain_files/level_chain_file.h"

#include "programs/chain_files/chain_units.h"
#include "programs/chain_files/level_file.h"
#include "services/directories.h"
#include "services/file_search.h"
#include "services/file_units.h"
#include "services/format_engine.h"
#include "services/temp_directory.h"

namespace chain_files {

using services::IoStatus;

std::string level_chain_name(int level) {
  // The digits go in a field just wide enough, so that no blank or
  // leading zero enters the name.
  const char* format = level < 10 ? "(a3,i1,a4)" : level < 100 ? "(a3,i2,a4)" : level < 1000 ? "(a3,i3,a4)" : "(a3,i4,a4)";
  return "$TMP/" + services::format_text(format, {"niv", level, ".tmp"});
}

void delete_level_chain_files() {
  const std::optional<std::string> tmp = services::temp_directory();
  if (!tmp) return;
  // One listing, not a lookup of each of the 5000 names.
  const auto list = services::dir_list(*tmp + "/niv*.tmp");
  for (const std::string& path : list->names) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() < 8) continue;
    // The 7 characters taken off are "niv" and ".tmp": niv123.tmp has 10 and leaves 123.
    const std::string digits = name.substr(3, name.size() - 7);
    // The digit test and the limit of four keep stoi from throwing on other text or on a number
    // out of range.
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const int level = std::stoi(digits);
    // A name with leading zeros stays: niv007.tmp gives level 7, whose name is niv7.tmp.
    if (level < 1 || level > level_file_capacity || level_chain_name(level) != "$TMP/" + name) continue;
    services::file_delete_f(path);
  }
}

void write_level_chain(int unit, const std::vector<XyzRecord>& chain) {
  write_xyz(unit, xyz_separator);
  for (const XyzRecord& r : chain) write_xyz(unit, r);
  write_xyz(unit, xyz_separator);
}

bool write_level_chain_file(const std::string& path, const std::vector<std::vector<XyzRecord>>& chains) {
  const OpenUnit file(writing(path, services::Form::unformatted));
  if (!file.open()) return false;
  for (const auto& chain : chains) write_level_chain(file.unit(), chain);
  return true;
}

std::optional<LevelChains> read_level_chain_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::unformatted));
  if (!file.open()) return std::nullopt;
  LevelChains result;
  // With S for a separator, S A B S S C S turns the flag true, false, true, false and gives the
  // chains A B and C. Two separators with nothing between them give an empty chain, just as
  // write_level_chain writes one.
  bool in_chain = false;
  for (;;) {
    XyzRecord r;
    const IoStatus s = read_xyz(file.unit(), r);
    // A record that fails drops the chains read so far; end of file keeps them.
    if (s == IoStatus::error) return std::nullopt;
    if (s == IoStatus::end_of_file) break;
    if (r.is_separator()) {
      // Separators open and close chains in turn.
      if (!in_chain) result.chains.emplace_back();
      in_chain = !in_chain;
    } else if (in_chain) {
      result.chains.back().push_back(r);
    } else {
      return std::nullopt;
    }
  }
  result.last_chain_open = in_chain;
  return result;
}

}  // namespace chain_files
