// Runs a built program of the chain as a process in a scratch work zone:
// a temporary directory (TSLTMPDIR), a home with a minimal environ.cfg
// (TSLHOME), standard input at /dev/null, the console caught as bytes.
#pragma once

#include <string>
#include <vector>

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
// "programs/leveltrace/leveltrace"; the programs of the chain take no
// arguments, a tool may.
ProgramRun run_program_in(const WorkZone& zone, const std::string& binary,
                          const std::vector<std::string>& arguments = {});

// A program stop after a failure, checked with the test's expectations:
// exit status 1, the message followed by the stop line on the console, the
// message in the error log "<tmp>/tslerror.prg", the run marker
// "<tmp>/erreur.tmp" kept.
void expect_program_stop(const ProgramRun& run, const std::string& tmp, const std::string& message);

std::string file_bytes(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace test_support
