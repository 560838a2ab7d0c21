/*
 * Checks how the level corner run prepares its work: deriving its settings, choosing reference
 * levels, and joining corner loops into blocks. Settings come from a few job parameters and a set
 * of optional inputs. For the loops, read_groups turns a file of records into CornerGroups and
 * gather_blocks turns those into blocks; the joining tests build the groups in memory, so only the
 * reading test needs a file unit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "geometry/job_parameters.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelcorners/block_regrouping.h"
#include "programs/levelcorners/corner_settings.h"
#include "programs/levelcorners/reference_levels.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/test_scratch_dir.h"

namespace levelcorners {
namespace {

// ---- run settings ----

struct Job {
  // The number in each name is the index in JobParameters that settings_of fills. The defaults are
  // an ordinary job with corners on, so a case states only what it changes.
  float p3 = 5, p4 = 0, p7 = 0.5f, p9 = 0.01f, p28 = 0, p34 = 0;
};

CornerSettings settings_of(const Job& job, const SettingInputs& in) {
  geometry::JobParameters p(geometry::max_job_parameters);
  p.value(3) = job.p3;
  p.value(4) = job.p4;
  p.value(7) = job.p7;
  p.value(9) = job.p9;
  p.value(28) = job.p28;
  p.value(34) = job.p34;
  return derive_settings(p, in);
}

TEST(CornerSettings, ToleranceAndSpacing) {
  const struct {
    const char* name;
    Job job;
    SettingInputs in;
    float s, d;
  } cases[] = {
      {"the job's tolerance, spacing from the step file", {}, {.step = 0.5f}, 0.01f, 0.5f},
      {"a step file spacing above 1 is limited", {}, {.step = 5.0f}, 0.01f, 1.0f},
      {"without the step file the job's spacing, unlimited", {.p7 = 3.0f}, {}, 0.01f, 3.0f},
      {"fine sections switch the corners off", {}, {.step = 0.2f}, 0.051f, 0.2f},
      {"so does a small tool", {.p3 = 1.0f, .p4 = 1.4f}, {.step = 0.5f}, 0.051f, 0.5f},
      {"unless the operation asks for corners", {.p3 = 1.0f, .p28 = 601.05f}, {.step = 0.2f}, 0.01f, 0.2f},
      {"the small tool rule needs the step file", {.p3 = 1.0f, .p7 = 0.2f}, {}, 0.01f, 0.2f},
      {"no-corner marker", {}, {.no_corner_file = true, .contour_3d_file = true, .step = 0.5f}, 0.1f, 0.5f},
      {"3-D contours: at most 0.05", {.p9 = 0.3f}, {.contour_3d_file = true, .step = 0.5f}, 0.05f, 0.5f},
  };
  // The value 0.051 lies just above the 0.05 up to which level_mode holds, so it switches the mode
  // off, while a 3-D contour limited to exactly 0.05 keeps it on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CornerSettings st = settings_of(c.job, c.in);
    EXPECT_EQ(st.s, c.s);
    EXPECT_EQ(st.d, c.d);
    EXPECT_EQ(level_mode(st), c.s <= 0.05f);
  }
}

TEST(CornerSettings, ModesAngleAndDirection) {
  CornerSettings st = settings_of({.p34 = 2.7f}, {.contour_3d_file = true, .angle_degrees = 30.0f});
  EXPECT_EQ(st.mode3d, 1);
  EXPECT_EQ(st.nocorner, 0);
  // The angle is 30 * 0.017 = 0.51, using the rounded factor 0.017 rather than pi / 180; the
  // default 0.17 checked below corresponds to 10 degrees. The direction 2.7 is cut down to 2, not
  // rounded to 3.
  EXPECT_EQ(st.a, static_cast<float>(30.0 * 0.017f));
  EXPECT_EQ(st.dircode, 2);
  EXPECT_EQ(st.kind, -1003);

  st = settings_of({}, {.contour_3d_file = true});
  EXPECT_EQ(st.a, 0.17f);
  st = settings_of({}, {.angle_degrees = 30.0f});  // the angle file counts in 3-D contour mode only
  EXPECT_EQ(st.mode3d, 0);
  EXPECT_EQ(st.a, 0.17f);
  // With both marker files present the no-corner one wins, and 3-D contour mode stays off.
  st = settings_of({}, {.no_corner_file = true, .contour_3d_file = true});
  EXPECT_EQ(st.nocorner, 1);
  EXPECT_EQ(st.mode3d, 0);
}

// ---- reference levels ----

TEST(ReferenceLevels, OneBelowEverythingForAnOrdinaryJob) {
  // The spans tried here are empty, 100 and 49999, all short of one band. A span of exactly 50000
  // already gives bands, as the tie case of the next test shows.
  const std::vector<float> none{no_reference_level};
  EXPECT_EQ(reflevs(0, {}), none);
  EXPECT_EQ(reflevs(3, std::vector<float>{100, 50, 0}), none);
  EXPECT_EQ(reflevs(2, std::vector<float>{49999, 0}), none);
}

// In the tie case the band bottoms lie at 0 and -50000. A level exactly on a bottom counts for
// that band, and the same level may serve two bands.
TEST(ReferenceLevels, OnePerBandOfFiftyThousand) {
  // Bands from 60000: the level nearest above 10000, then above -40000.
  EXPECT_EQ(reflevs(4, std::vector<float>{60000, 30000, 5000, -1000}), (std::vector<float>{30000, -1000}));
  // A tie goes to the later level.
  EXPECT_EQ(reflevs(3, std::vector<float>{50000, 0, 0}), (std::vector<float>{0, 0}));
}

TEST(ReferenceLevels, GapOfTheLevelsEndsTheBands) {
  // Nothing within 100000 above the third band's bottom: the bands end
  // there, and a reference above the markers' range is taken back.
  EXPECT_EQ(reflevs(2, std::vector<float>{0, -1.0e7f}), (std::vector<float>{0, 0, 0}));
  // Only the last entry is replaced by no_reference_level; the first keeps its 1.0e7.
  EXPECT_EQ(reflevs(2, std::vector<float>{1.0e7f, 0}), (std::vector<float>{1.0e7f, no_reference_level}));
}

TEST(ReferenceLevels, SpanBeyondTheTableStops) {
  // A level at every band's bottom: 102 bands of them.
  std::vector<float> levels;
  // The levels run from 0 down to -5050000, 102 in all. A count of 100 reads only the first 100 of
  // them, which span 99 * 50000 and give 100 references.
  for (int i = 0; i <= 101; ++i) levels.push_back(-50000.0f * static_cast<float>(i));
  EXPECT_EQ(reflevs(100, levels).size(), 100u);
  services::testing::ConsoleCapture console;
  try {
    reflevs(102, levels);
    // Reached only when reflevs returns normally. The stop is caught by hand, not with
    // EXPECT_THROW, so that its status can be checked too.
    ADD_FAILURE() << "no stop";
  } catch (const services::RunStop& stop) {
    EXPECT_EQ(stop.status, services::stop_status);
  }
  EXPECT_NE(console.bytes().find("reference levels"), std::string::npos);
}

// ---- regrouping of the 3-D corner loops ----

CornerGroups groups_of(const std::vector<std::vector<chain_files::XyzRecord>>& loops) {
  CornerGroups g;
  for (const auto& loop : loops) {
    for (const auto& r : loop) g.x.push_back(r.x), g.y.push_back(r.y), g.z.push_back(r.z);
    // Each end is the running total of points, so loops of 3 and 2 points give ends 3 and 5.
    g.ends.push_back(static_cast<int>(g.x.size()));
  }
  return g;
}

std::vector<std::vector<float>> block_xs(const std::vector<CornerBlock>& blocks) {
  // Comparing x alone is enough to show which loops were joined and in what order, as the test
  // points differ in x.
  std::vector<std::vector<float>> out;
  for (const CornerBlock& b : blocks) out.push_back(b.x);
  return out;
}

TEST(CornerBlocks, LoopStartingAtTheEndOfAnotherOfItsZContinuesIt) {
  const auto blocks = gather_blocks(groups_of({{{0, 0, 5}, {1, 0, 5}, {2, 1, 5}}, {{2.1f, 1, 5}, {3, 1, 5}}}));
  ASSERT_EQ(blocks.size(), 1u);
  // The second loop starts 0.1 from the end of the first. Its starting point 2.1 is dropped as a
  // repeat of 2, and only 3 is added.
  EXPECT_EQ(blocks[0].x, (std::vector<float>{0, 1, 2, 3}));
  EXPECT_EQ(blocks[0].z, 5);
}

TEST(CornerBlocks, SearchStopsAtALoopOfAnotherZ) {
  const auto blocks = gather_blocks(
      groups_of({{{0, 0, 5}, {2, 1, 5}}, {{9, 9, 3}, {8, 9, 3}}, {{2.1f, 1, 5}, {3, 1, 5}}}));
  // The third loop would fit the end of the first, but the loop at z = 3 between them ends the
  // search, so it keeps its own start 2.1.
  EXPECT_EQ(block_xs(blocks), (std::vector<std::vector<float>>{{0, 2}, {9, 8}, {2.1f, 3}}));
}

TEST(CornerBlocks, FarLoopIsPassedOverAndTheSearchRestartsAfterEachJoin) {
  // Loop 2 is far from loop 1's end but near loop 3's, which joins first.
  const auto blocks = gather_blocks(groups_of(
      {{{0, 0, 5}, {1, 0, 5}}, {{2.1f, 0, 5}, {3, 0, 5}}, {{1.1f, 0, 5}, {2, 0, 5}}, {{7, 7, 5}, {8, 8, 5}}}));
  // From the end at 1, the start 2.1 is too far and 1.1 joins, which moves the end to 2. The new
  // search then accepts 2.1. Joined loops do not appear again as blocks of their own.
  EXPECT_EQ(block_xs(blocks), (std::vector<std::vector<float>>{{0, 1, 2, 3}, {7, 8}}));
}

TEST(CornerBlocks, GroupsAreReadBetweenSeparators) {
  services::testing_support::ScratchDir dir;
  const chain_files::XyzRecord sep = chain_files::xyz_separator;
  const int unit = 30;
  services::open_unit({.unit = unit, .name = dir / "zone.res", .disposition = services::Disposition::new_file,
                       .form = services::Form::unformatted});
  // Repeated separators must not produce empty groups, and a group may hold a single point. The
  // record with x = 99990 is not stored as a point either.
  for (const chain_files::XyzRecord& r : std::vector<chain_files::XyzRecord>{
           sep, sep, {1, 1, 5}, {2, 2, 5}, sep, sep, {3, 3, 5}, sep, {99990, 0, 0}, {4, 4, 4}, sep})
    chain_files::write_xyz(unit, r);
  // Writing leaves the unit behind the last record, so it has to be rewound before read_groups can
  // see the data.
  services::rewind_unit(unit);
  const CornerGroups g = read_groups(unit);
  services::close_unit(unit);
  EXPECT_EQ(g.x, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(g.z, (std::vector<float>{5, 5, 5, 4}));
  EXPECT_EQ(g.ends, (std::vector<int>{2, 3, 4}));
  services::reset_units();
}

}  // namespace
}  // namespace levelcorners
