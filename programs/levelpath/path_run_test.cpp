/*
 * Checks the readers of the contour table and the level file, and the overflow note, on files
 * written into the scratch zone. The tables go out through the chain_files writers and come back
 * through the functions under test.
 */
#include "programs/levelpath/path_run.h"

#include <gtest/gtest.h>

#include "programs/chain_files/level_file.h"
#include "programs/levelpath/pass_test_support.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;

class PathRun : public testing::PassZone {
 protected:
  // Takes the capacity as an argument, so the full table can be reached with a few lines instead
  // of 40000.
  ContourTable table(const std::vector<ContourEntry>& lines, int capacity) {
    EXPECT_TRUE(chain_files::write_contour_table(tmp("tsdcon.tab"), lines));
    const chain_files::OpenUnit file(chain_files::reading(tmp("tsdcon.tab"), services::Form::formatted));
    return read_contour_lines(file.unit(), capacity);
  }
};

TEST_F(PathRun, TheContourTableKeepsContoursOfTwoRecordsOrMore) {
  // single spans 6 to 6 and backward 10 to 9; both differences are below 1, so neither is kept.
  const ContourEntry a{2, 5, 1, 1}, single{6, 6, 1, 1}, b{7, 9, 2, -1}, backward{10, 9, 2, 1}, c{11, 12, 3, 1};
  const struct {
    const char* name;
    std::vector<ContourEntry> lines;
    int capacity;
    std::vector<ContourEntry> kept;
    bool full;
  } cases[] = {
      {"below the capacity", {a, single, b, backward, c}, 4, {a, b, c}, false},
      // Single records do not count toward the capacity.
      {"exactly full: the note although nothing is lost", {a, single, b, c}, 3, {a, b, c}, true},
      {"past the capacity", {a, b, c, a}, 2, {a, b}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ContourTable t = table(c.lines, c.capacity);
    EXPECT_EQ(t.contours, c.kept);
    EXPECT_EQ(t.full, c.full);
  }
}

TEST_F(PathRun, TheOverflowNoteHoldsTwoLines) {
  notefull();
  EXPECT_EQ(services::testing_support::read_text(tmp("journal.tmp")),
            "Depassement de tableau 40000 !\r\nLa finition par niveau est incomplete !\r\n");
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
