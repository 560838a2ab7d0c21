// examplejob DIRECTORY: makes the example work zone under DIRECTORY (the
// hemisphere on a plate) and prints the environment to run the chain in.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/examplejob/example_zone.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: examplejob DIRECTORY\n", stderr);
    return 2;
  }
  const example_job::ZonePaths paths(std::filesystem::absolute(argv[1]).lexically_normal().string());
  if (!example_job::write_example_zone(paths, {})) {
    std::fputs("examplejob: the facet base could not be written\n", stderr);
    return 1;
  }
  std::fputs(example_job::environment_lines(paths).c_str(), stdout);
  return 0;
}
