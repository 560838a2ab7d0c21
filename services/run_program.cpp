#include "services/run_program.h"

#include <exception>
#include <string_view>

#include "services/console.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/run_frame.h"

namespace services {

int run_program(std::string_view ident, const LibraryProfile& profile, const std::function<void()>& body) {
  set_library_profile(profile);
  set_program_ident(ident);
  try {
    trtinit(0);
    body();
    // The run is a success only once its files are on disk: a unit left
    // open that fails to close is a run-time error, the marker kept.
    close_every_unit_checked();
    trtend(0);
    return 0;
  } catch (const RunStop& stop) {
    close_all_units();
    return stop.status;
  } catch (const std::exception& error) {
    // A failure the computation has no message of its own for (a table
    // index out of range, memory refused) still ends as a failed run: its
    // text, the stop line, the run marker kept.
    console_list({"Program error: ", std::string_view(error.what())});
    try {
      program_stop();
    } catch (const RunStop& stop) {
      close_all_units();
      return stop.status;
    }
  }
}

}  // namespace services
