// Small helpers on the texts of file names and directory lists shared by
// configuration, expansion and file search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

inline bool is_separator(char c) { return c == '/' || c == '\\'; }

// The text up to its last character above the blank: the form in which
// blank-padded texts are compared and expanded.
std::string_view trimmed(std::string_view text);

// A text as messages show it: at most 80 characters, then "...".
std::string shown(std::string_view text);

// The directories of a list separated by blanks, commas or semicolons;
// empty entries are skipped.
std::vector<std::string> split_path_list(std::string_view list);

// The directory without one trailing "/" or "\".
std::string_view without_trailing_separator(std::string_view directory);

}  // namespace services
