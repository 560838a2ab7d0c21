/*
 * Waits for the shell to finish and returns its exit status, or -1, also when a signal ended it.
 */
#include "services/command_interpreter.h"

#include <sys/wait.h>

#include <cstdlib>

namespace services {

int run_command(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace services
