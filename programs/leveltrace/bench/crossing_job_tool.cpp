// A large tracing job for timing: "make DIR LEVELS CIRCLES" writes the
// level, step and crossing files of LEVELS levels, each a grid of CIRCLES
// by CIRCLES bosses with a pocket inside, on sections 0.1 apart; "read DIR"
// reads both crossing files record by record and prints the levels and the
// crossings it read: the part of a run that no tracing can make faster.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/chain_files/chain_units.h"
#include "programs/chain_files/crossing_file.h"
#include "programs/leveltrace/test_support/crossing_job.h"
#include "services/file_units.h"

namespace {

using namespace leveltrace::test_support;

constexpr float spacing = 0.1f;
constexpr double pitch = 20.0;  // centres of neighbouring bosses

int make_job(const std::string& dir, int levels, int circles) {
  std::vector<LevelCrossings> job;
  const int sections = static_cast<int>(circles * pitch / spacing) + 20;
  for (int l = 0; l < levels; ++l) {
    std::vector<Circle> shapes;
    const double radius = 8.5 - 0.05 * l;  // the bosses widen as the levels go down
    for (int i = 0; i < circles; ++i) {
      for (int j = 0; j < circles; ++j) {
        const double cx = pitch * (i + 0.5) + 0.013 * j;
        const double cy = pitch * (j + 0.5) + 0.017 * i;
        shapes.push_back({cx, cy, radius, true});
        shapes.push_back({cx, cy, radius / 3.0, false});
      }
    }
    job.push_back(circle_level(shapes, {.d = spacing, .first = -10, .last = sections, .z = 50.0f - l}));
  }
  return write_crossing_job(dir, spacing, job) ? 0 : 1;
}

// The crossings of each level of a crossing file, in file order; empty
// when the file does not read.
std::vector<long> read_file(const std::string& path) {
  const chain_files::OpenUnit file(chain_files::reading(path, services::Form::unformatted));
  if (!file.open()) return {};
  chain_files::CrossingHeader header;
  if (chain_files::read_crossing_header(file.unit(), header) != services::IoStatus::ok) return {};
  std::vector<long> levels{0};
  chain_files::CrossingRecord r;
  while (chain_files::read_crossing(file.unit(), r) == services::IoStatus::ok) {
    if (r.is_level_end()) levels.push_back(0);
    else ++levels.back();
  }
  levels.pop_back();  // after the last level end
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "make" && argc == 5) return make_job(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (mode == "read" && argc == 3) {
    const std::string dir = argv[2];
    const auto x = read_file(dir + "/dz.x");
    const auto y = read_file(dir + "/dz.y");
    if (x.empty() || x.size() != y.size()) return 1;
    long total = 0;
    long fewest = -1;
    for (std::size_t l = 0; l < x.size(); ++l) {
      total += x[l] + y[l];
      if (fewest < 0 || x[l] + y[l] < fewest) fewest = x[l] + y[l];
    }
    std::printf("%zu levels, %ld crossings, at least %ld a level\n", x.size(), total, fewest);
    return 0;
  }
  std::fprintf(stderr, "usage: crossing_job_tool make DIR LEVELS CIRCLES | read DIR\n");
  return 2;
}
