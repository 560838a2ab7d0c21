// The ends of a run other than the normal end. Both throw RunStop; the
// program's main wrapper catches it, closes every unit and returns status.
#pragma once

#include <string_view>

namespace services {

struct RunStop {
  int status;
};

inline constexpr int stop_status = 1;           // program stop after a failure
inline constexpr int io_error_status = 2;       // run-time I/O error

// Ends an open console line, writes "Stop - Program terminated.", status 1.
[[noreturn]] void program_stop();

// Writes the one line of a run-time I/O error, status 2.
[[noreturn]] void run_time_error(std::string_view operation, int unit, std::string_view file,
                                 std::string_view reason);

}  // namespace services
