// The few directory services that configuration and file search need:
// finding an entry by name, testing for and creating directories, and
// listing the entries that match a pattern. Kept behind these four calls
// so that they can be served by the library's directory module.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services::directory_seam {

// The entry named by path, as spelled on disk: the exact spelling first;
// failing that, the entry of its directory whose name differs only in the
// case of letters. Nothing when neither exists.
std::optional<std::string> find_entry(const std::string& path);

bool is_directory(const std::string& path);

// Creates the directory and every missing parent; 0 or -1.
int make_directories(const std::string& path);

// Entries of the pattern's directory whose names match its last component
// ("*" any run, "?" any one character, case ignored), "." and ".."
// included. Full paths unless the pattern has no directory part. Empty
// when the directory cannot be read.
std::vector<std::string> list_matching(const std::string& pattern);

}  // namespace services::directory_seam
