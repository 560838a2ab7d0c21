// Runs a built program of the chain as a process in a scratch work zone:
// a temporary directory (TSLTMPDIR), a home with a minimal environ.cfg
// (TSLHOME), standard input at /dev/null, the console caught as bytes.
#pragma once

#include <string>

#include "services/test_scratch_dir.h"

namespace test_support {

class WorkZone {
 public:
  WorkZone();
  const std::string& tmp() const { return tmp_; }
  std::string tmp_file(const std::string& name) const { return tmp_ + "/" + name; }
  const std::string& root() const { return root_.path(); }

 private:
  services::testing_support::ScratchDir root_;
  std::string tmp_;
};

struct ProgramRun {
  int status = -1;      // exit status, -1 when the process did not exit
  std::string console;  // standard output, byte for byte
};

// The program's binary under the build tree (ZL_BINARY_DIR), e.g.
// "programs/leveltrace/leveltrace".
ProgramRun run_program_in(const WorkZone& zone, const std::string& binary);

std::string file_bytes(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace test_support
