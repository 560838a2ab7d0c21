/*
 * Turns path patterns into sorted lists of names and tests, spells and creates directories on top
 * of the platform calls. A listing splits the pattern at its last slash, settles the directory
 * part, then matches the entries against the last component. Finding a spelling and finding an
 * existing directory call each other, dropping one component per round, so that a path can differ
 * in case at any level. Creation returns 0 or -1 and works from normalised paths, except in the
 * raw variant.
 */
#include "services/directories.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "services/platform.h"
#include "services/wildcard.h"

namespace services {
namespace {

std::string forward_slashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Entry names of a directory, sorted so that a listing does not depend on
// the order in which the file system happens to keep them.
std::vector<std::string> entries_of(const std::string& directory) {
  std::vector<std::string> names;
  FindFiles find(directory);
  while (auto name = find.next()) names.push_back(std::move(*name));
  std::sort(names.begin(), names.end());
  return names;
}

std::string join(const std::string& directory, const std::string& name) {
  return directory + '/' + name;
}

// The directory that a directory part names on disk: as written when it
// exists, else as spelled on disk ignoring case.
std::optional<std::string> existing_directory(const std::string& directory) {
  // An empty directory part comes from a path such as "/x", cut at its leading slash, and stands
  // for the root. It is returned still empty, so that join gives "/x" and not "//x".
  const std::string opened = directory.empty() ? "/" : directory;
  if (is_directory(opened)) return directory;
  auto spelled = find_spelling(directory);
  if (spelled && is_directory(*spelled)) return spelled;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<NameList> dir_list(std::string_view pattern) {
  auto list = std::make_unique<NameList>();
  const auto first = pattern.find_first_not_of(' ');
  // A blank pattern ends here with an empty list, before any directory is opened.
  if (first == std::string_view::npos) return list;
  const std::string path = forward_slashes(pattern.substr(first));

  const auto slash = path.rfind('/');
  const bool bare = slash == std::string::npos;
  const std::string directory = bare ? "." : path.substr(0, slash);
  const std::string name_pattern = bare ? path : path.substr(slash + 1);

  // An entry spelled exactly as asked is the sole result, even if others differ from it only in
  // case. With no such entry, the plain name goes through the matcher like a pattern.
  if (!name_pattern.empty() && !has_wildcard(name_pattern) && entry_exists(path)) {
    // A "./" prefix is dropped, so "./a.par" is listed as "a.par", the same form the matching
    // below gives.
    list->names.push_back(directory == "." ? name_pattern : path);
    return list;
  }
  const auto on_disk = existing_directory(directory);
  if (!on_disk) return list;
  for (auto& name : entries_of(on_disk->empty() ? "/" : *on_disk))
    if (dir_match(name_pattern, name, 0) == 1)
      list->names.push_back(*on_disk == "." ? name : join(*on_disk, name));
  return list;
}

int dir_count(const NameList* list) {
  return list == nullptr ? -1 : static_cast<int>(list->names.size());
}

std::optional<std::string> dir_next(NameList* list) {
  if (list == nullptr || list->position >= list->names.size()) return std::nullopt;
  return list->names[list->position++];
}

int dir_free(std::unique_ptr<NameList>& list) {
  if (!list) return -1;
  list.reset();
  return 0;
}

// The temporary list lives until the whole expression has been evaluated, so the pointer handed to
// dir_count is still valid there.
int file_exists(std::string_view pattern) { return dir_count(dir_list(pattern).get()) > 0 ? 1 : 0; }

std::optional<std::string> find_spelling(std::string_view path) {
  const std::string exact = forward_slashes(path);
  if (exact.empty()) return std::nullopt;
  if (entry_exists(exact)) return exact;

  const auto slash = exact.rfind('/');
  const bool bare = slash == std::string::npos;
  const std::string leaf = bare ? exact : exact.substr(slash + 1);
  if (leaf.empty()) return std::nullopt;
  // Repairs the parents first: for "D/D1.PAR", "D" is resolved to "d", and only then is "D1.PAR"
  // looked for among the entries of "d".
  const auto directory = existing_directory(bare ? "." : exact.substr(0, slash));
  if (!directory) return std::nullopt;
  // The entries are sorted, so if several differ only in case the same one is chosen each time:
  // "A.Par" finds "A.PAR" before "a.par".
  for (const auto& name : entries_of(directory->empty() ? "/" : *directory))
    if (same_ignoring_case(name, leaf)) return bare ? name : join(*directory, name);
  return std::nullopt;
}

std::string normalise_separators(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (const char c : path) {
    const bool separator = c == '/' || c == '\\';
    if (!separator)
      result += c;
    else if (result.empty() || result.back() != '/')
      result += '/';
  }
  // The length test keeps the root: "//" has become "/" and must not shrink to an empty path.
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

int is_dir(std::string_view path) { return is_dir_raw(normalise_separators(path)); }

int is_dir_raw(std::string_view path) { return is_directory(std::string(path)) ? 1 : 0; }

int make_dir(std::string_view path) { return mkdir_raw(normalise_separators(path)); }

int mkdir_raw(std::string_view path) {
  const std::string directory(path);
  const int error = make_directory(directory);
  if (error == 0) return 0;
  // A refused creation of a directory that is there all the same (a
  // volume root) is no failure; a refused creation of a missing one is.
  return error == EACCES && is_directory(directory) ? 0 : -1;
}

int make_dirs(std::string_view path) {
  const std::string whole = normalise_separators(path);
  if (whole.empty()) return -1;
  // Parents are tested up to the first missing one and created from there
  // on. The root before a leading "/" is never tested.
  bool creating = false;
  // The search starts at index 1 to step over a leading slash. For "t/a/b" with "t" present, "t"
  // is skipped, "t/a" is created here and "t/a/b" by the last line.
  for (std::size_t at = whole.find('/', 1); at != std::string::npos; at = whole.find('/', at + 1)) {
    const std::string parent = whole.substr(0, at);
    if (!creating && is_directory(parent)) continue;
    creating = true;
    // A file in the way ends up here too: it is no directory, and creating one under its name
    // fails.
    if (mkdir_raw(parent) != 0) return -1;
  }
  // The test comes first because mkdir_raw reports -1 for a directory that already exists, which
  // counts as success here.
  return is_directory(whole) ? 0 : mkdir_raw(whole);
}

std::optional<std::string> cwd_name(std::string& directory) {
  // The caller's string is filled even when no name is returned. For the root directory the name
  // is an empty string, not nothing.
  directory = current_directory();
  const auto slash = directory.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return directory.substr(slash + 1);
}

}  // namespace services
