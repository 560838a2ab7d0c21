/*
 * Turns names with variables and path lists into paths on disk, and tests, deletes or lists what
 * they name. The resolving routines cut a name behind its last "?": with a file part left,
 * path_search tries each directory of the list; otherwise the name is expanded and looked up by
 * find_spelling. The path argument carries the file part in and the result out. A listing lives in
 * its handle from name_list_open until it is closed or read past its end.
 */
#include "services/file_search.h"

#include <unistd.h>

#include <optional>

#include "services/directories.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/name_text.h"
#include "services/platform.h"
#include "services/status.h"

namespace services {
namespace {

// The limit of the two forms that resolve into a buffer of the caller's
// (resolve_name_f, resolve_name); resolve_path has none.
constexpr std::size_t name_limit = 384;

// Both texts are views into the name given to split_at_query and hold only while that name is
// unchanged.
struct NameParts {
  std::string_view directory;  // a path list
  std::string_view file;
  bool query_in_last;  // the last component holding "?" is the last one
};

// Splits the name behind its last component that holds a "?".
std::optional<NameParts> split_at_query(std::string_view name) {
  // The last "?" decides: "?A/?B/f" gives the list "?A/?B" and the file "f", while "?TXT/sub/f"
  // keeps "sub/f" as the file.
  const auto query = name.find_last_of('?');
  if (query == std::string_view::npos) return std::nullopt;
  const auto separator = name.find_first_of("/\\", query);
  if (separator == std::string_view::npos) return NameParts{name, {}, true};
  return NameParts{name.substr(0, separator), name.substr(separator + 1), false};
}

// Without a file part the expanded name is tested: found, it comes back as
// spelled on disk.
int test_expanded(std::string& path, int expanded) {
  path = std::string(trimmed(path));
  const auto found = find_spelling(path);
  // A path not found gives missing even when the expansion had failed; the status passed in comes
  // back only for a path that is there.
  if (!found) return status::missing;
  path = *found;
  return expanded;
}

}  // namespace

int resolve_path(std::string_view name, std::string& path) {
  name = trimmed(name);
  const auto parts = split_at_query(name);
  int result = status::ok;
  if (parts && !parts->query_in_last) {
    path = std::string(parts->file);
    result = path_search(parts->directory, path, any_length);
  } else {
    result = expand_name(name, path);
    path = std::string(trimmed(path));
    // A path the system cannot take is not looked for.
    if (!path_fits_system(path)) return status::too_long;
    result = test_expanded(path, result);
  }
  // This also covers the path_search branch, where a candidate of any length may come back, and it
  // overrides a missing status.
  if (!path_fits_system(path)) return status::too_long;
  return result;
}

int resolve_name_f(std::string_view name, std::string& path, std::size_t path_size) {
  name = trimmed(name);
  if (name.size() >= name_limit) return status::too_long;
  const auto parts = split_at_query(name);
  if (parts && !parts->query_in_last) {
    if (parts->file.size() > path_size) return status::no_room;
    path = std::string(parts->file);
    return path_search(parts->directory, path, path_size);
  }
  if (name.size() > path_size) return status::no_room;
  return test_expanded(path, expand_path_f(name, path, path_size));
}

int resolve_name(std::string& name, std::size_t size) {
  const std::string_view text = trimmed(name);
  // The limit is two less than in resolve_name_f: 381 characters pass here, 383 there.
  if (text.size() >= name_limit - 2) return status::too_long;
  const auto parts = split_at_query(text);
  if (parts && parts->query_in_last) return status::query_in_last;
  if (parts) {
    // The parts point into name, so the list is copied out before name is overwritten and then
    // expanded in place.
    const std::string list(parts->directory);
    name = std::string(parts->file);
    return path_search(list, name, size);
  }
  const int expanded = expand_path_c(name, size);
  if (expanded != status::ok) return expanded;
  return test_expanded(name, expanded);
}

int path_search(std::string_view list, std::string& name, std::size_t name_size) {
  list = trimmed(list);
  if (const int expanded = expand_path(name, name_size); expanded != status::ok) return expanded;
  std::string directories(list);
  if (const int expanded = expand_path(directories, any_length); expanded != status::ok) return expanded;
  lib_trace("SEARCHING for '" + name + "' in '" + shown(directories) + "'");
  const auto entries = split_path_list(directories);
  std::string first;
  for (const auto& directory : entries) {
    const std::string candidate = std::string(without_trailing_separator(directory)) + "/" + name;
    // One place of name_size stays free: a candidate of 20 characters needs a size of 21. The test
    // for 0 comes first because 0 - 1 would wrap to a huge unsigned value. A candidate too long
    // ends the search, even if a later directory is shorter.
    if (name_size == 0 || candidate.size() > name_size - 1) return status::no_room;
    if (first.empty()) first = candidate;
    if (const auto found = find_spelling(candidate)) {
      lib_trace("  -'" + candidate + "' -> Exists");
      name = *found;
      return status::ok;
    }
    lib_trace("  -'" + candidate + "' -> Not found");
  }
  // With no directory in the list, name stays as its own expansion.
  if (!entries.empty()) name = first;
  return status::missing;
}

int exists_f(std::string_view path) {
  std::string expanded;
  if (const int result = expand_name(path, expanded); result != status::ok) return result;
  expanded = std::string(trimmed(expanded));
  if (!path_fits_system(expanded)) return status::too_long;
  return find_spelling(expanded) ? status::ok : status::missing;
}

int file_delete_f(std::string_view name) {
  std::string path;
  int result = expand_name(name, path);
  // A comma shows that a path list was expanded into the path, so the original name is resolved
  // again to pick the directory that holds the file.
  if (path.find(',') != std::string::npos) {
    result = resolve_path(name, path);
    if (result == status::undefined && path.find(',') == std::string::npos) result = status::ok;
    if (result != status::ok) return result;
  }
  path = std::string(trimmed(path));
  if (!path_fits_system(path)) return status::too_long;
  // A name there in no case is not there to delete.
  const auto found = find_spelling(path);
  // The entry is removed under its spelling on disk, so "made" deletes "MADE". A failed unlink
  // also reports missing.
  if (!found || unlink(found->c_str()) != 0) return status::missing;
  return result;
}

int path_fix(std::string& path) { return expand_path_c(path, any_length); }

int name_list_open(NameListHandle& handle, std::string_view pattern) {
  std::string expanded(trimmed(pattern));
  if (const int result = expand_path(expanded, any_length); result != status::ok) return result;
  // The handle changes only after the expansion succeeded; a failure leaves an earlier listing
  // open.
  handle = std::make_unique<NameList>();
  handle->names = dir_list(std::string(trimmed(expanded)))->names;
  return status::ok;
}

int name_list_count(const NameListHandle& handle, int& count) {
  count = 0;
  if (!handle) return status::not_open;
  count = static_cast<int>(handle->names.size());
  return status::ok;
}

int name_list_next(NameListHandle& handle, std::string& name, std::size_t name_size) {
  name.clear();
  if (!handle) return status::not_open;
  if (handle->position >= handle->names.size()) {
    handle.reset();
    return status::not_open;
  }
  // The position moves on before the size is tested, so a name without room is passed over and the
  // next call gives the one after it.
  const std::string& next = handle->names[handle->position++];
  if (next.size() > name_size) return status::no_room;
  name = next;
  return status::ok;
}

int name_list_close(NameListHandle& handle) {
  if (!handle) return status::not_open;
  handle.reset();
  return status::ok;
}

int name_check_f(std::string_view) { return status::ok; }

}  // namespace services
