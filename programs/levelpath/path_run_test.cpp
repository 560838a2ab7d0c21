#include "programs/levelpath/path_run.h"

#include <gtest/gtest.h>

#include "programs/chain_files/level_file.h"
#include "programs/levelpath/pass_test_support.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;

class PathRun : public testing::PassZone {
 protected:
  std::vector<ContourEntry> table(const std::vector<ContourEntry>& lines) {
    EXPECT_TRUE(chain_files::write_contour_table(tmp("tsdcon.tab"), lines));
    const chain_files::OpenUnit file(chain_files::reading(tmp("tsdcon.tab"), services::Form::formatted));
    return read_contour_lines(file.unit());
  }
};

TEST_F(PathRun, TheContourTableKeepsContoursOfTwoRecordsOrMore) {
  const ContourEntry a{2, 5, 1, 1}, single{6, 6, 1, 1}, b{7, 9, 2, -1}, backward{10, 9, 2, 1}, c{11, 12, 3, 1};
  EXPECT_EQ(table({a, single, b, backward, c}), (std::vector<ContourEntry>{a, b, c}));
}

// Every contour is taken, however many: the last levels of a large job
// are machined too.
TEST_F(PathRun, TheContourTableTakesEveryContour) {
  std::vector<ContourEntry> lines;
  for (int k = 0; k < 40005; ++k) lines.push_back({3 * k + 2, 3 * k + 4, 1 + k / 10, 1});
  lines.push_back({200000, 200000, 4001, 1});
  const std::vector<ContourEntry> kept = table(lines);
  lines.pop_back();
  ASSERT_EQ(kept.size(), lines.size());
  EXPECT_TRUE(kept == lines);
}

// The gaps of the second case are 2, 3 and 1, so 3 is the largest. Rising levels count by size
// alone, 5 to 9 giving 4, and a single level gives 0.
TEST_F(PathRun, TheLargestLevelGapOfTheLevelFile) {
  const struct {
    std::vector<chain_files::Level> levels;
    float gap;
    int nlev;
  } cases[] = {
      {{{1, 20}}, 0, 1},
      {{{1, 20}, {2, 18}, {3, 15}, {4, 14}}, 3, 4},
      {{{1, 5}, {2, 9}}, 4, 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(chain_files::write_level_file(tmp("level.tov"), c.levels));
    const chain_files::OpenUnit file(chain_files::reading(tmp("level.tov"), services::Form::formatted));
    const Levels levels = read_levels(file.unit());
    EXPECT_EQ(levels.largest_gap, c.gap);
    EXPECT_EQ(levels.table.nlev, c.nlev);
    EXPECT_EQ(levels.table.lev[1], c.levels[0].z);
  }
}

}  // namespace
}  // namespace levelpath
