#include "services/run_program.h"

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
    trtend(0);
    return 0;
  } catch (const RunStop& stop) {
    close_all_units();
    return stop.status;
  }
}

}  // namespace services
