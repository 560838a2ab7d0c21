#include "programs/levelslice/level_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services/file_units.h"
#include "services/test_scratch_dir.h"

namespace levelslice {
namespace {

using Bands = std::vector<LevelBand>;

TEST(LevelList, ConstantStep) {
  const struct {
    float top, bottom, step;
    std::vector<float> levels;
  } cases[] = {
      // The loop runs to 39.9; 41 lies 1.0 above the bottom, not more than half a step (at most 1.0).
      {50.0f, 40.0f, 3.0f, {50.0f, 47.0f, 44.0f, 41.0f}},
      {50.0f, 40.0f, 4.0f, {50.0f, 46.0f, 42.0f, 40.0f}},
      // A step of 0 spans the whole height in one step.
      {50.0f, 40.0f, 0.0f, {50.0f, 40.0f}},
      // Half of a step of 1.0 is 0.5: 40.6 lies more than that above 40.
      {45.6f, 40.0f, 1.0f, {45.6f, 44.6f, 43.6f, 42.6f, 41.6f, 40.6f, 40.0f}},
      // Top below the bottom: no pass, so no level at all.
      {10.0f, 20.0f, 5.0f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.step);
    std::vector<float> expected;
    for (float v : c.levels) expected.push_back(v);
    const auto got = level_list(c.top, c.bottom, c.step, std::nullopt, 1.0f, 0.0f);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]);
    EXPECT_EQ(levstep(c.top, c.bottom, c.step), got);
  }
}

TEST(LevelList, LevelsFollowTheFloatSumOfSteps) {
  const auto got = level_list(10.0f, 0.0f, 0.1f, std::nullopt, 1.0f, 0.0f);
  float v = 10.0f;
  for (std::size_t i = 0; i + 1 < got.size(); ++i) {
    EXPECT_EQ(got[i], v) << i;
    v = v + -0.1f;
  }
}

TEST(LevelList, KeepsAtMostFiveThousandLevels) {
  const auto got = level_list(100.0f, 0.0f, 0.01f, std::nullopt, 1.0f, 0.0f);
  ASSERT_EQ(got.size(), 5000u);
  EXPECT_EQ(got.front(), 100.0f);
  EXPECT_GT(got.back(), 50.0f);  // the bottom was dropped with the rest
  const auto bands = level_list(100.0f, 0.0f, 0.0f, Bands{{100.0f, 0.0f, 0.01f}}, 1.0f, 0.0f);
  EXPECT_EQ(bands.size(), 5000u);
}

TEST(LevelList, EarlierFormMovesALastCloseLevelOntoTheBottom) {
  EXPECT_EQ(level_list_old(50.0f, 40.0f, 3.0f, std::nullopt, 1.0f, 0.0f),
            (std::vector<float>{50.0f, 47.0f, 44.0f, 40.0f}));
  EXPECT_EQ(level_list_old(50.0f, 40.0f, 4.0f, std::nullopt, 1.0f, 0.0f),
            (std::vector<float>{50.0f, 46.0f, 42.0f, 40.0f}));
}

TEST(LevelList, Bands) {
  const struct {
    const char* name;
    Bands bands;
    float scale, gap;
    std::vector<float> levels;
  } cases[] = {
      {"first band below top: top is not a level", {{40.0f, 30.0f, 5.0f}}, 1.0f, 0.0f, {40.0f, 35.0f, 30.0f}},
      {"first band reaching above top: top first", {{60.0f, 40.0f, 8.0f}}, 1.0f, 0.0f, {50.0f, 44.0f, 40.0f}},
      {"band bottom equal to its top gives its single level", {{45.0f, 45.0f, 2.0f}}, 1.0f, 0.0f, {45.0f}},
      {"step 0 spans the band", {{40.0f, 30.0f, 0.0f}}, 1.0f, 0.0f, {40.0f, 30.0f}},
      {"levels below the bottom stop at it", {{40.0f, 0.0f, 15.0f}}, 1.0f, 0.0f, {40.0f, 25.0f, 20.0f}},
      {"second band within the gap of the first: its near levels skipped",
       {{50.0f, 40.0f, 5.0f}, {39.5f, 36.0f, 0.5f}},
       1.0f,
       1.0f,
       {50.0f, 45.0f, 40.0f, 39.0f, 38.0f, 37.0f, 36.0f}},
      {"scale applies to the three values", {{20.0f, 15.0f, 2.5f}}, 2.0f, 0.0f, {40.0f, 35.0f, 30.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = level_list(50.0f, 20.0f, 3.0f, c.bands, c.scale, c.gap);
    ASSERT_EQ(got.size(), c.levels.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.levels[i], 1e-4f) << i;
  }
}

TEST(LevelList, BandBottomStillTestedAgainstTheLastKeptLevel) {
  // The band's own last value 40.0 and its bottom 40.0 coincide: kept once.
  // A second band whose levels all lie within the gap of 40 adds only its bottom.
  const auto got = level_list(50.0f, 0.0f, 1.0f, Bands{{50.0f, 40.0f, 5.0f}, {40.2f, 39.4f, 0.3f}}, 1.0f, 0.5f);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FLOAT_EQ(got[2], 40.0f);
  EXPECT_FLOAT_EQ(got[3], 39.4f);
}

TEST(LevelBandFile, ReadsListDirectedLines) {
  services::testing_support::ScratchDir dir;
  const std::string path = dir / "outil7.niv";
  std::ofstream(path, std::ios::binary) << "40.0 30.0 5.0\r\n 20, 10 ,2.5\n";
  const auto bands = read_level_bands(path, 9);
  ASSERT_TRUE(bands.has_value());
  ASSERT_EQ(bands->size(), 2u);
  EXPECT_EQ((*bands)[1].top, 20.0f);
  EXPECT_EQ((*bands)[1].step, 2.5f);
  EXPECT_FALSE(services::unit_is_open(9));
  EXPECT_FALSE(read_level_bands(dir / "none.niv", 9).has_value());
  services::reset_units();
}

}  // namespace
}  // namespace levelslice
