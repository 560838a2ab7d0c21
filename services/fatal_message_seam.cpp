/*
 * Writes the fatal message to the console, one call per line, and then stops the program, so
 * control never returns.
 */
#include "services/fatal_message_seam.h"

#include "services/console.h"
#include "services/program_stop.h"
#include "services/text_helpers.h"

namespace services {

void fatal_message(std::string_view routine, std::string_view text) {
  if (lentrm(routine) > 0) console_list({"Fatal error in ", routine, " : "});
  console_list({text});
  console_list({"Program terminated."});
  program_stop();
}

}  // namespace services
