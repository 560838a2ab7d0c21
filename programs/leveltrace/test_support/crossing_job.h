// A slicing stage's output written by test code: the level file, the step
// file and both crossing files of a job whose levels hold analytic
// crossings (circles, rings), through the shared chain files.
#pragma once

#include <string>
#include <vector>

#include "programs/chain_files/crossing_file.h"
#include "programs/leveltrace/test_support/circle_crossings.h"

namespace leveltrace::test_support {

struct LevelCrossings {
  float z = 0.0f;
  std::vector<CrossingRecord> x_file;  // sections at constant x
  std::vector<CrossingRecord> y_file;  // sections at constant y
};

// The crossings of the circles at the grid's level.
LevelCrossings circle_level(const std::vector<Circle>& circles, const SectionGrid& grid);

std::vector<chain_files::CrossingRecord> chain_records(const std::vector<CrossingRecord>& records);

// Writes "level.tov" (levels numbered from 1), "opt01" with spacing d,
// "dz.x" and "dz.y" into the directory. False when a file cannot be made.
bool write_crossing_job(const std::string& tmp_dir, float d, const std::vector<LevelCrossings>& levels);

}  // namespace leveltrace::test_support
