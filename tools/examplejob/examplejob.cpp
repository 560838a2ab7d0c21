// examplejob DIRECTORY [LEVEL_STEP SPACING]: makes the example work zone
// under DIRECTORY (the hemisphere on a plate) and prints the environment to
// run the chain in. The level step and the section spacing (2 and 0.5
// unless given) make the job finer or coarser: the timing job of
// scripts/bench.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "services/program_stop.h"
#include "tools/examplejob/example_zone.h"

namespace {

int fail(const std::string& message) {
  std::fputs(("examplejob: " + message + "\n").c_str(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fputs("usage: examplejob DIRECTORY [LEVEL_STEP SPACING]\n", stderr);
    return 2;
  }
  example_job::JobSettings job;
  if (argc == 4) {
    job.dz = std::strtof(argv[2], nullptr);
    job.spacing = std::strtof(argv[3], nullptr);
    if (!(job.dz > 0.0f) || !(job.spacing > 0.0f)) {
      std::fputs("examplejob: the level step and the spacing must be positive\n", stderr);
      return 2;
    }
  }
  // A directory the system cannot take, or any other failure to write the
  // zone, ends the tool with its reason rather than an abort.
  try {
    const example_job::ZonePaths paths(std::filesystem::absolute(argv[1]).lexically_normal().string());
    if (!example_job::write_example_zone(paths, job)) return fail("the facet base could not be written");
    std::fputs(example_job::environment_lines(paths).c_str(), stdout);
  } catch (const services::RunStop& stop) {
    return fail("the work zone could not be written (status " + std::to_string(stop.status) + ")");
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
