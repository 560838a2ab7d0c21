// A small program for the tests of the ends of a run: it opens a file,
// then stops, fails, dies in the library or exits as its first argument
// says.
#include <cstdlib>
#include <string>

#include "services/console.h"
#include "services/file_units.h"
#include "services/message_handlers.h"
#include "services/program_stop.h"

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  const std::string mode = argv[1];
  const std::string dir = argv[2];
  if (mode == "console") {
    // A run that never opens a file still ends its last console line.
    services::console_line(" only the console");
    return 0;
  }
  try {
    services::open_unit({.unit = 7, .name = dir + "/r.unf", .form = services::Form::unformatted});
    services::write_unformatted(7, {std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("*"), 1)});
    if (mode == "stop") {
      services::console_line(" open line");
      services::program_stop();
    }
    if (mode == "fatal") {
      // The library's fatal handler, with trace on so its text comes on
      // standard output: it ends the process through the at-exit code.
      services::set_trace(1);
      services::lib_fatal("Trying to free previously freed memory");
    }
    if (mode == "io_error") services::open_unit({.unit = 8, .name = dir + "/missing",
                                                 .disposition = services::Disposition::old_file});
    services::console_list({"done"});
    std::exit(0);  // no close: the at-exit code closes the units
  } catch (const services::RunStop& stop) {
    services::close_all_units();
    return stop.status;
  }
}
