/*
 * Both endings finish an open console line, write their text and leave by throwing RunStop, so
 * locals of the callers are destroyed on the way out and a caller's catch-all would swallow the
 * stop.
 */
#include "services/program_stop.h"

#include <string>

#include "services/console.h"

namespace services {

void program_stop() {
  console_end_line();
  console_raw("Stop - Program terminated.\n");
  throw RunStop{stop_status};
}

void run_time_error(std::string_view operation, int unit, std::string_view file, std::string_view reason) {
  console_end_line();
  std::string line = "Run-time error: ";
  line.append(operation).append(" on unit ").append(std::to_string(unit));
  line.append(", file \"").append(file).append("\": ").append(reason).append("\n");
  console_raw(line);
  throw RunStop{io_error_status};
}

}  // namespace services
