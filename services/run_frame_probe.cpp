// A small program for the tests of the run frame: it runs under the frame
// with the ident of its first argument and ends as its second says.
#include <string>

#include "services/console.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/run_program.h"
#include "services/sequential_open.h"

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  const std::string ident = argv[1];
  const std::string action = argv[2];
  const std::string argument = argc > 3 ? argv[3] : "";

  if (action == "trtname") {
    // Outside the program wrapper: the ident is replaced, the start forced.
    services::set_program_ident(ident);
    try {
      services::trtname(1, argument);
    } catch (const services::RunStop& stop) {
      return stop.status;
    }
    return 0;
  }

  return services::run_program(ident, {}, [&] {
    if (action == "end") services::console_list({"work done"});
    if (action == "trterr") services::trterr(17, "Zone file missing   ");
    if (action == "trterr_twice") {
      services::trtinit(0);
      services::trterr(3, argument);
    }
    if (action == "fatal") services::fatal("ecores", "Error writing to file on unit %", {12});
    if (action == "fatal_blank") services::fatal("  ", "Values % and % then %", {-5, 1234567890});
    if (action == "trtmsg") {
      services::trtmsg("Warning: " + argument);
      services::program_stop();
    }
    if (action == "opensq_fatal") {
      int err = 0;
      services::opensq(services::freeunit(), argument, -1, err);
    }
    if (action == "opensq_mode") {
      int err = 0;
      services::opensq(services::freeunit(), argument, 7, err);
    }
    if (action == "tabchk") services::tabchk("addpt", argument, 100, 101);
    if (action == "left_open") {
      // 100 KB of lines into a unit that the program leaves open for the end.
      const int unit = services::freeunit();
      services::open_unit({.unit = unit, .name = argument});
      for (int line = 0; line < 1000; ++line) services::write_list(unit, {std::string(99, 'x')});
    }
  });
}
