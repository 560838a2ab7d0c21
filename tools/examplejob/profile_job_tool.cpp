// The large job of scripts/bench: profile_job_tool make DIRECTORY LEVELS
// writes a work zone under DIRECTORY whose section profiles are 1500
// sections of 1500 points each way (a hemisphere of radius 600 on a plate),
// with a level step that gives about LEVELS levels; profile_job_tool read
// DIRECTORY merely reads its two section profile files record by record.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "services/file_units.h"
#include "services/sequential_open.h"
#include "tools/examplejob/example_zone.h"

namespace {

constexpr int side = 1500;
constexpr double radius = 600.0;

int make(const example_job::ZonePaths& paths, int levels) {
  example_job::JobSettings job;
  job.spacing = 1.0f;
  job.safe_z = static_cast<float>(radius + 2 * job.radius);
  job.dz = static_cast<float>((radius + job.radius) / levels);
  for (const std::string& dir : {paths.home, paths.zone, paths.tmp}) std::filesystem::create_directories(dir);
  example_job::use_zone_environment(paths);
  example_job::write_installation(paths);
  example_job::write_job_parameters(paths, job);
  example_job::write_safe_z_file(paths, job.tool, job.safe_z);
  const auto part = test_support::hemisphere_on_plane(side / 2.0, side / 2.0, radius, 0.0, {job.radius, 0.0});
  example_job::write_profiles(paths, part, side - 1.0, 1.0, 1.0);
  std::fputs(example_job::environment_lines(paths).c_str(), stdout);
  return 0;
}

int read(const example_job::ZonePaths& paths) {
  long records = 0;
  for (const char* name : {"/usi.x", "/usi.y"}) {
    const int unit = services::freeunit();
    services::open_unit({unit, paths.tmp + name, services::Disposition::old_file, services::Form::unformatted});
    float h = 0.0f;
    std::int32_t direction = 0;
    services::read_unformatted(unit, {h, direction});
    for (;;) {
      float c = 0.0f;
      if (services::try_read_unformatted(unit, {c}) != services::IoStatus::ok) break;
      ++records;
      if (c > 90000.0f) continue;
      float a = 0.0f;
      float z = 0.0f;
      while (services::try_read_unformatted(unit, {a, z}) == services::IoStatus::ok) {
        ++records;
        if (a > 90000.0f) break;
      }
    }
    services::close_unit(unit);
  }
  std::printf("%ld records read\n", records);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string action = argc > 2 ? argv[1] : "";
  if (action == "make" && argc == 4) return make(example_job::ZonePaths(argv[2]), std::atoi(argv[3]));
  if (action == "read" && argc == 3) return read(example_job::ZonePaths(argv[2]));
  std::fputs("usage: profile_job_tool make DIRECTORY LEVELS | read DIRECTORY\n", stderr);
  return 2;
}
