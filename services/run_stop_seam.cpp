/*
 * Builds the text of a fatal message or of a failed read and passes it to lib_fatal, which must
 * not return, as both functions are noreturn.
 */
#include "services/run_stop_seam.h"

#include <string>

#include "services/message_handlers.h"
#include "services/text_helpers.h"

namespace services {

void fatal_message(std::string_view routine, std::string_view text) {
  std::string lines;
  if (lentrm(routine) > 0) lines = "Fatal error in " + std::string(routine) + " : \n";
  lines += std::string(text) + "\nProgram terminated.";
  lib_fatal(lines);
}

// Trailing blanks of the text are dropped, so a blank text shows as "".
void input_error(std::string_view what, std::string_view text) {
  lib_fatal("Error reading " + std::string(what) + " from the text \"" +
            std::string(text.substr(0, static_cast<std::size_t>(lentrm(text)))) + "\"");
}

}  // namespace services
