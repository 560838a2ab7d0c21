// The entry ramp and the exit of an open chain over rows of free places
// beside a plate: where the ramp ends, when it is dropped, when the
// alternative entry is taken, and how the exit rises.
#include "programs/levelpath/entry_ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "programs/levelpath/entry_test_support.h"

namespace levelpath {
namespace {

using testing::entry_records;
using testing::read_xyz_file;
using testing::XyzRecords;
using Chain = testing::TestChain;

// The row of places at x = -1, -2, .. -n on the line y = 0, at height z.
XyzRecords row(int n, float z) {
  XyzRecords r;
  for (int i = 1; i <= n; ++i) r.push_back({static_cast<float>(-i), 0, z});
  return r;
}

class Planramp : public testing::EntryZone {
 protected:
  // The chain (0,0) to (10,0) at level 0, no previous chain, step 1,
  // clearance 3, slope 0.5, level gap 2: a ramp of length 4.
  RampRequest request() const {
    return {.k1 = 1,
            .k2 = 2,
            .zc = 0.0f,
            .cx = 50,
            .cy = 50,
            .cz = 20,
            .gap = 2.0f,
            .side = 2,
            .d = 1.0f,
            .clear = 3.0f,
            .tana = 0.5f,
            .gapmax = 10.0f};
  }
  Chain line_{{0, 10}, {0, 0}};
};

TEST_F(Planramp, WithoutFreePlacesTheEntryIsTheChainAlone) {
  plate(-10.0f);
  EXPECT_EQ(planramp(line_.view(), request()), 1);
  EXPECT_EQ(read_xyz_file(entry_file_name), (XyzRecords{{0, 0, chain_height}, {10, 0, chain_height}}));
}

// Without a previous chain the ramp is the level gap long at the slope;
// its last point is pulled back onto the last step to end at zc + t L.
TEST_F(Planramp, ARampOfTheNeededLengthEndsAtItsHeight) {
  plate(20.0f);
  flat_samples(row(6, 0.0f));
  EXPECT_EQ(planramp(line_.view(), request()), 1);
  const float length = static_cast<float>(2.0 / (0.5 + double{1e-7f}));
  testing::expect_near_records(read_xyz_file(entry_file_name), {{-length, 0, 0.5f * length},
                                                                {-3, 0, 1.5f},
                                                                {-2, 0, 1},
                                                                {-1, 0, 0.5f},
                                                                {0, 0, chain_height},
                                                                {10, 0, chain_height}});
}

// The tool widened by the clearance stands at -5 + 1 + 3 = -1 over a
// plate at -5, below the level, and at 24 over one at 20. It is asked only
// from the place after 1.5 clearances of walk on, and a low contact there
// ends the ramp.
TEST_F(Planramp, ContactHeightsAreAskedOnlyAfterOneAndAHalfClearances) {
  const struct {
    float plate;
    std::size_t points;
  } cases[] = {{-5.0f, 6}, {20.0f, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plate);
    facets::testing::reset_facet_state();
    plate(c.plate);
    flat_samples(row(8, 0.0f));
    RampRequest rq = request();
    rq.gap = 10.0f;
    planramp(line_.view(), rq);
    EXPECT_EQ(entry_records(read_xyz_file(entry_file_name)).size(), c.points);
  }
}

// A ramp walked over run ends only, its points along the chain's return
// 0.5 beside it, is dropped; over flat samples it is kept.
TEST_F(Planramp, ARampOfRunEndsAlongTheChainIsDropped) {
  plate(20.0f);
  const Chain hook{{0, 1, 1, -6}, {0, 0, 0.5f, 0.5f}};
  RampRequest rq = request();
  rq.k2 = hook.last();
  rq.gap = 10.0f;
  const struct {
    bool run_ends;
    std::size_t points;
  } cases[] = {{true, 0}, {false, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run_ends);
    flat_samples(c.run_ends ? XyzRecords{} : row(5, 0.0f));
    run_ends(c.run_ends ? row(5, 0.0f) : XyzRecords{});
    planramp(hook.view(), rq);
    EXPECT_EQ(entry_records(read_xyz_file(entry_file_name)).size(), c.points);
  }
}

// Two run ends walked back and forth, each step 1.58 long: at the slope
// 0.001 the ramp of length 10000 would need some 6300 of them, so it is
// planned at 0.005, 2000 long.
TEST_F(Planramp, ARampOfTooManyPointsIsPlannedSteeper) {
  plate(20.0f);
  run_ends({{-1, 1, -1}, {-1.5f, -0.5f, -1}});
  RampRequest rq = request();
  rq.gap = 10.0f;
  rq.tana = 0.001f;
  planramp(line_.view(), rq);
  const std::string console = console_.bytes();
  EXPECT_NE(console.find("Ramping angle too small !!\nChanging angle for level 0.0"), std::string::npos) << console;
  const XyzRecords ramp = entry_records(read_xyz_file(entry_file_name));
  EXPECT_GT(ramp.size(), 1250u);
  EXPECT_LT(ramp.size(), 1280u);
  EXPECT_NEAR(ramp.front().z, 10.0f, 1e-3);
}

// The walk is begun again over its used places only when no place is
// left: here the place (5, 5) is left, in the box towards the chain's
// second point, so the walk ends at (-2, 1) instead of going back.
TEST_F(Planramp, AWalkWithAPlaceLeftIsNotBegunAgain) {
  plate(20.0f);
  const Chain diagonal{{0, 10}, {0, 10}};
  run_ends({{-1, 0, 0}, {-2, 1, 0}, {5, 5, 0}});
  EXPECT_EQ(planramp(diagonal.view(), request()), 1);
  const float walked = static_cast<float>(1.0 + std::sqrt(2.0));
  testing::expect_near_records(entry_records(read_xyz_file(entry_file_name)),
                               {{-2, 1, 0.5f * walked}, {-1, 0, 0.5f}});
}

// A previous chain ending next to the start: the alternative entry, from
// the current point straight to above the start, without a link.
TEST_F(Planramp, APreviousChainEndingCloseByGivesTheAlternativeEntry) {
  plate(-10.0f);
  RampRequest rq = request();
  rq.side = 1;
  rq.s0 = 1;
  rq.s1 = 2;
  rq.cx = -1.0f;
  rq.cy = 0.5f;
  rq.cz = 4.0f;
  EXPECT_EQ(planramp(line_.view(), rq), 0);
  EXPECT_EQ(read_xyz_file(entry_file_name), (XyzRecords{{0, 0, 4}, {0, 0, chain_height}, {10, 0, chain_height}}));
}

TEST_F(Planramp, TheEntrySideLetsTheChainStartAtItsNearerEnd) {
  plate(-10.0f);
  const Chain three{{0, 5, 10}, {0, 0, 0}};
  RampRequest rq = request();
  rq.k2 = 3;
  rq.cx = 30.0f;
  rq.cy = 0.0f;
  rq.gapmax = 0.1f;
  const struct {
    int side, s0;
    XyzRecords chain;
  } cases[] = {
      {1, 1, {{10, 0, chain_height}, {5, 0, chain_height}, {0, 0, chain_height}}},
      {2, 1, {{0, 0, chain_height}, {5, 0, chain_height}, {10, 0, chain_height}}},
      {1, 0, {{0, 0, chain_height}, {5, 0, chain_height}, {10, 0, chain_height}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side * 10 + c.s0);
    rq.side = c.side;
    rq.s0 = c.s0;
    rq.s1 = c.s0;
    EXPECT_EQ(planramp(three.view(), rq), 1);
    EXPECT_EQ(read_xyz_file(entry_file_name), c.chain);
  }
}

class Planexit : public testing::EntryZone {};

// Over flat samples the exit climbs at the slope 2 tanA up to the level gap.
TEST_F(Planexit, RisesOverFlatSamplesUpToTheLevelGap) {
  flat_samples(row(6, 5.0f));
  planexit(0, 0, 5.0f, 2.5f, 0.5f, 1.0f, 3.0f);
  testing::expect_near_records(read_xyz_file(exit_file_name), {{-1, 0, 6}, {-2, 0, 7}, {-3, 0, 7.5f}});
}

TEST_F(Planexit, StaysAtTheLevelOverRunEnds) {
  run_ends(row(6, 0.0f));
  planexit(0, 0, 5.0f, 10.0f, 0.5f, 1.0f, 3.0f);
  testing::expect_near_records(read_xyz_file(exit_file_name), {{-1, 0, 5}, {-2, 0, 5}, {-3, 0, 5}, {-4, 0, 5}});
}

// The samples are read up to the first one a full unit below the height,
// the difference taken unrounded: at 0.35 a sample at -0.65 (as stored,
// a little above 0.35 - 1) does not end the reading yet.
TEST_F(Planexit, FlatSamplesAreReadUpToOneUnitBelowUnrounded) {
  flat_samples({{-100, 0, -0.65f}, {-1, 0, 0.35f}});
  planexit(0, 0, 0.35f, 2.5f, 0.5f, 1.0f, 3.0f);
  testing::expect_near_records(read_xyz_file(exit_file_name), {{-1, 0, 1.35f}});
}

TEST_F(Planexit, ClimbsAtLeastAtTheSmallestSlope) {
  flat_samples(row(2, 5.0f));
  planexit(0, 0, 5.0f, 2.5f, 0.01f, 1.0f, 3.0f);
  testing::expect_near_records(read_xyz_file(exit_file_name), {{-1, 0, 5.27f}, {-2, 0, 5.54f}});
}

}  // namespace
}  // namespace levelpath
