// Shared files of the work zone are rewritten whole, never in place: the
// new version is written to a file beside the old one, put on disk, and
// renamed over it. A failed write, a full disk or a killed run leave the
// old version as it was.
#pragma once

#include <functional>
#include <string>

#include "services/io_items.h"

namespace services {

// The name the new version of path is written under: beside it, so that
// the rename stays on one file system, and apart for each process.
std::string replacement_path(const std::string& path);

// Puts the complete new version in the place of path: its bytes to disk,
// the rename, the directory entry to disk. False when a step failed; the
// new version is then removed and path is as it was.
bool install_replacement(const std::string& replacement, const std::string& path);

// Writes the formatted file path anew through unit: write fills the unit,
// which is open on the new version, with the try_ forms of the file units.
// ok when path holds the new content; error, with path as it was, when
// the open, a write, the close or the rename failed.
IoStatus replace_formatted_file(int unit, const std::string& path, const std::function<IoStatus(int unit)>& write);

}  // namespace services
