/*
 * Prepares a scratch directory tree, runs a built binary in it through the shell, and returns the
 * exit status with the console bytes. The zone has to be constructed first, because its
 * constructor makes the directories that the command names in the environment. The console goes to
 * a file in the zone's root and is read back once the process has ended; the stop check then
 * compares that result with the files left in the temporary directory.
 */
#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {

WorkZone::WorkZone() : tmp_(root_ / "tmp") {
  std::filesystem::create_directories(tmp_);
  std::filesystem::create_directories(root_ / "home/config");
  std::filesystem::create_directories(root_ / "zone");
  std::ofstream(root_ / "home/config/environ.cfg") << "[var]\r\n[path]\r\n";
}

std::string file_bytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

ProgramRun run_program_in(const WorkZone& zone, const std::string& binary, const std::vector<std::string>& arguments) {
  const char* build = std::getenv("ZL_BINARY_DIR");
  const std::string program = std::string(build != nullptr ? build : ".") + "/" + binary;
  const std::string out = zone.root() + "/console.out";
  // Single quotes keep the paths as they are; the scratch paths hold none.
  std::string quoted;
  for (const std::string& a : arguments) quoted += " '" + a + "'";
  // env -i drops the caller's environment, so settings of the test machine do not reach the
  // program.
  const std::string command = "env -i PATH=/usr/bin:/bin TSLTMPDIR='" + zone.tmp() + "' TSLHOME='" + zone.root() +
                              "/home' TSLZONE='" + zone.root() + "/zone' '" + program + "'" + quoted + " </dev/null >'" + out +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.console = file_bytes(out);
  return run;
}

void expect_program_stop(const ProgramRun& run, const std::string& tmp, const std::string& message) {
  EXPECT_EQ(run.status, 1) << run.console;
  EXPECT_NE(run.console.find(message + "\nStop - Program terminated."), std::string::npos) << run.console;
  EXPECT_NE(file_bytes(tmp + "/tslerror.prg").find(message), std::string::npos);
  EXPECT_TRUE(file_exists(tmp + "/erreur.tmp"));
}

}  // namespace test_support
