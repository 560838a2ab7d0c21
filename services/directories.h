// Directory listing with wildcards, the directory test and directory
// creation. Files are found through a listing rather than by opening them;
// the separator is "/", and a "\" in a name from a file or a setting is
// taken as one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// Names found by dir_list, with a read position.
struct NameList {
  std::vector<std::string> names;  // full paths, bare names when the pattern had no directory part
  std::size_t position = 0;        // index of the name dir_next gives next
};

// Listing. A pattern is a path whose last component may hold wildcards
// (see wildcard.h); a name with none is first tested exactly as written.
std::unique_ptr<NameList> dir_list(std::string_view pattern);  // the matching entries, sorted; never null
int dir_count(const NameList* list);                 // number of names, -1 without list
std::optional<std::string> dir_next(NameList* list);  // next name, nothing after the last or without list
int dir_free(std::unique_ptr<NameList>& list);       // frees the list: 0, or -1 without list
int file_exists(std::string_view pattern);           // 1 when dir_list finds an entry, else 0
std::optional<std::string> find_spelling(std::string_view path);  // path as spelled on disk: exact first, else ignoring case
// The answer of find_spelling from a fresh listing of every directory it
// looks in; find_spelling gives the same from an index of each directory
// that the system's record of changes keeps up to date.
std::optional<std::string> find_spelling_by_listing(std::string_view path);
void reset_spelling_index();  // forgets the indexed directories

// Directories.
std::string normalise_separators(std::string_view path);  // runs of "/" and "\" become one "/", none at the end
int is_dir(std::string_view path);        // 1 when path names a directory, else 0
int is_dir_raw(std::string_view path);    // is_dir without normalising the separators
int make_dir(std::string_view path);      // creates one directory: 0 or -1
int mkdir_raw(std::string_view path);     // make_dir without normalising the separators
int make_dirs(std::string_view path);     // creates the directory and every missing parent: 0 or -1
std::optional<std::string> cwd_name(std::string& directory);  // directory = working directory; gives its last component

}  // namespace services
