/*
 * Serves the lookup, creation and listing calls directly from POSIX functions. Paths are split at
 * the last slash, the directory is scanned entry by entry, and the result is joined again in the
 * form in which the caller wrote the directory. Only the last component is compared without regard
 * to case; the directory before it must be spelled as on disk.
 */
#include "services/directory_seam.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

namespace services::directory_seam {
namespace {

struct DirectoryPart {
  std::string directory;  // "." when the path has none
  std::string name;
  bool explicit_directory;
};

DirectoryPart split_last(const std::string& path) {
  const auto cut = path.find_last_of('/');
  if (cut == std::string::npos) return {".", path, false};
  // Keeps the root as "/" where the cut would leave nothing. "./x" counts as having a directory,
  // so it comes back as "./x", while "x" stays bare.
  return {cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1), true};
}

std::string join(const DirectoryPart& part, const std::string& name) {
  if (!part.explicit_directory) return name;
  if (part.directory == "/") return "/" + name;
  return part.directory + "/" + name;
}

template <typename Visit>
void for_each_entry(const std::string& directory, Visit visit) {
  DIR* stream = opendir(directory.c_str());
  if (stream == nullptr) return;
  while (const dirent* entry = readdir(stream)) {
    // A visitor returns false to end the scan; the stream is closed either way.
    if (!visit(std::string(entry->d_name))) break;
  }
  closedir(stream);
}

}  // namespace

std::optional<std::string> find_entry(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return path;
  const DirectoryPart part = split_last(path);
  // A path ending in a slash has no last component to compare, so nothing is found.
  if (part.name.empty()) return std::nullopt;
  std::optional<std::string> found;
  for_each_entry(part.directory, [&](const std::string& name) {
    if (strcasecmp(name.c_str(), part.name.c_str()) != 0) return true;
    found = join(part, name);
    return false;
  });
  return found;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int make_directories(const std::string& path) {
  if (path.empty()) return -1;
  if (is_directory(path)) return 0;
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string head = path.substr(0, at);
    // EEXIST is accepted because another process may create the directory between the test and the
    // call.
    if (!is_directory(head) && mkdir(head.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  }
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  // EEXIST is also given for a plain file of that name, so only this last test proves success.
  return is_directory(path) ? 0 : -1;
}

std::vector<std::string> list_matching(const std::string& pattern) {
  std::vector<std::string> names;
  const auto start = pattern.find_first_not_of(' ');
  if (start == std::string::npos) return names;
  const DirectoryPart part = split_last(pattern.substr(start));
  for_each_entry(part.directory, [&](const std::string& name) {
    // Without FNM_PERIOD a leading dot is matched like any character, which is how "*" comes to
    // include "." and "..".
    if (fnmatch(part.name.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(join(part, name));
    return true;
  });
  return names;
}

}  // namespace services::directory_seam
