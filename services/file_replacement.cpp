#include "services/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "services/file_units.h"

namespace services {
namespace {

// Flushes what the file holds to the disk; false when it cannot be opened
// or synced.
bool sync_path(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  return ::close(descriptor) == 0 && synced;
}

std::string directory_of(const std::string& path) {
  const auto cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

std::string replacement_path(const std::string& path) {
  return path + "." + std::to_string(::getpid()) + ".new";
}

bool install_replacement(const std::string& replacement, const std::string& path) {
  if (!sync_path(replacement, O_RDONLY) || ::rename(replacement.c_str(), path.c_str()) != 0) {
    ::unlink(replacement.c_str());
    return false;
  }
  // The rename itself is on disk once its directory is; a directory that
  // cannot be synced (some file systems refuse) leaves the rename done.
  sync_path(directory_of(path), O_RDONLY | O_DIRECTORY);
  return true;
}

IoStatus replace_formatted_file(int unit, const std::string& path, const std::function<IoStatus(int unit)>& write) {
  const std::string replacement = replacement_path(path);
  ::unlink(replacement.c_str());  // left by a killed run of a process with this id
  if (try_open_unit({.unit = unit, .name = replacement, .disposition = Disposition::new_file}) != IoStatus::ok)
    return IoStatus::error;
  const IoStatus written = write(unit);
  const IoStatus closed = try_close_unit(unit);
  if (written != IoStatus::ok || closed != IoStatus::ok) {
    ::unlink(replacement.c_str());
    return IoStatus::error;
  }
  return install_replacement(replacement, path) ? IoStatus::ok : IoStatus::error;
}

}  // namespace services
