// examplejob DIRECTORY: makes the example work zone under DIRECTORY (the
// hemisphere on a plate) and prints the environment to run the chain in.
#include <cstdio>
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
  if (argc != 2) {
    std::fputs("usage: examplejob DIRECTORY\n", stderr);
    return 2;
  }
  // A directory the system cannot take, or any other failure to write the
  // zone, ends the tool with its reason rather than an abort.
  try {
    const example_job::ZonePaths paths(std::filesystem::absolute(argv[1]).lexically_normal().string());
    if (!example_job::write_example_zone(paths, {})) return fail("the facet base could not be written");
    std::fputs(example_job::environment_lines(paths).c_str(), stdout);
  } catch (const services::RunStop& stop) {
    return fail("the work zone could not be written (status " + std::to_string(stop.status) + ")");
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
