/*
 * Builds the input of a tracing run from analytic crossings. circle_level makes one level,
 * chain_records converts its records to the type of the shared file routines, and
 * write_crossing_job numbers the levels and writes the four files.
 */
#include "programs/leveltrace/test_support/crossing_job.h"

#include "programs/chain_files/level_file.h"
#include "programs/chain_files/step_file.h"

namespace leveltrace::test_support {

LevelCrossings circle_level(const std::vector<Circle>& circles, const SectionGrid& grid) {
  return {grid.z, circle_crossings(Family::x_sections, circles, grid),
          circle_crossings(Family::y_sections, circles, grid)};
}

std::vector<chain_files::CrossingRecord> chain_records(const std::vector<CrossingRecord>& records) {
  std::vector<chain_files::CrossingRecord> out;
  out.reserve(records.size());
  // The values go over by position, so their order here must match the fields of the chain_files
  // type.
  for (const CrossingRecord& r : records) out.push_back({r.x, r.y, r.z, r.kind, r.attribute});
  return out;
}

bool write_crossing_job(const std::string& tmp_dir, float d, const std::vector<LevelCrossings>& levels) {
  std::vector<chain_files::Level> level_lines;
  std::vector<std::vector<chain_files::CrossingRecord>> x_levels;
  std::vector<std::vector<chain_files::CrossingRecord>> y_levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Both crossing vectors gain an entry even for a level without crossings, so position i means
    // level i + 1 in all three.
    level_lines.push_back({static_cast<std::int32_t>(i + 1), levels[i].z});
    x_levels.push_back(chain_records(levels[i].x_file));
    y_levels.push_back(chain_records(levels[i].y_file));
  }
  // The first failure ends the chain: later files are not attempted, and those already written
  // stay.
  return chain_files::write_level_file(tmp_dir + "/level.tov", level_lines) &&
         chain_files::write_step_file(tmp_dir + "/opt01", d) &&
         chain_files::write_crossing_file(tmp_dir + "/dz.x", chain_files::SectionDirection::constant_x, x_levels) &&
         chain_files::write_crossing_file(tmp_dir + "/dz.y", chain_files::SectionDirection::constant_y, y_levels);
}

}  // namespace leveltrace::test_support
