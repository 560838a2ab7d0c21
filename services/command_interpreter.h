// The platform's command interpreter, for the one routine that clears the
// terminal.
#pragma once

#include <string>

namespace services {

// Runs the command line through /bin/sh; its exit status, or -1 when the
// interpreter could not be started.
int run_command(const std::string& command);

}  // namespace services
