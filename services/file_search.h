// Resolution of names to files: a name whose directory part is a path
// list ("?TXT/texte.fr") is looked for in each directory of the list in
// turn; any other name is expanded and tested. Names are found by their
// exact spelling first, then ignoring case, and come back as spelled on
// disk. Results are status codes.
#pragma once

#include "services/directories.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The path of a name of the system ("$TMP/erreur.tmp", "?TXT/texte.fr"),
// of any length: resolve_name_f without a buffer. A path that the system
// cannot take at all (platform.h, path_fits_system) is too_long, with the
// path it would be; every caller examines that.
int resolve_path(std::string_view name, std::string& path);

// Writes the resolved name into path (a text of path_size characters).
int resolve_name_f(std::string_view name, std::string& path, std::size_t path_size);
// The same in place; a "?" only in the last component is query_in_last.
int resolve_name(std::string& name, std::size_t size);

// Looks for the file name (expanded in place) in each directory of list;
// found: the name becomes directory "/" name; not found: the candidate in
// the first directory, and status missing.
int path_search(std::string_view list, std::string& name, std::size_t name_size);

// ok when the expanded path names an entry, else missing; too_long as
// resolve_path.
int exists_f(std::string_view path);

// Deletes the file of an expandable name; too_long as resolve_path.
int file_delete_f(std::string_view name);

// expand_path_c of a name of any length.
int path_fix(std::string& path);

// A listing of the files that match a pattern, read one name at a time.
// The list is the directory module's, read through its position.
using NameListHandle = std::unique_ptr<NameList>;

int name_list_open(NameListHandle& handle, std::string_view pattern);
int name_list_count(const NameListHandle& handle, int& count);
// The next name (empty and no_room when longer than name_size); after the
// last one the list is freed and the result is not_open.
int name_list_next(NameListHandle& handle, std::string& name, std::size_t name_size);
int name_list_close(NameListHandle& handle);

int name_check_f(std::string_view name);  // ok; no other effect

}  // namespace services
