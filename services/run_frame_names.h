// The two name routines of the run frame and the sequential opens: the
// resolution of a name to a path and the deletion of a named file. Only
// run_frame.cpp and sequential_open.cpp call them.
#pragma once

#include <string>
#include <string_view>

namespace services::run_frame_names {

inline constexpr std::size_t path_size = 200;

// The resolved path, without trailing blanks, and the status of the
// resolution (ok when the file was found).
int resolve(std::string_view name, std::string& path);

// Deletes the file of a name; the status of the deletion.
int remove(std::string_view name);

}  // namespace services::run_frame_names
