// The ramp along a closed chain on squares and circles: where the walk
// forward ends, the ramp climbing backwards from there, around the chain
// more than once, and the angle limits.
#include "programs/levelpath/closed_chain_ramp.h"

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

// The square (0,0) (s,0) (s,s) (0,s) (0,0), counter-clockwise.
Chain square(float s) { return {{0, s, s, 0, 0}, {0, 0, s, s, 0}}; }

// A circle of n segments about the origin, its first point repeated at the end.
Chain circle(float r, int n) {
  Chain c;
  for (int i = 0; i <= n; ++i) {
    const double a = 2.0 * 3.141592653589793 * (i % n) / n;
    c.x.push_back(static_cast<float>(r * std::cos(a)));
    c.y.push_back(static_cast<float>(r * std::sin(a)));
  }
  return c;
}

float degrees(float a) { return static_cast<float>(std::tan(static_cast<double>(a) * 0.01745f)); }

TEST(Walkchain, EndsAfterTheLengthAlongTheChainRoundAsOftenAsNeeded) {
  const Chain sq = square(10);
  const struct {
    float dz;
    float x, y;
    int kend;
  } cases[] = {
      {-2.0f, 7.0f, 0.0f, 2},   // within E's own segment
      {8.0f, 10.0f, 3.0f, 3},   // round the first corner
      {50.0f, 10.0f, 5.0f, 3},  // once round the square of 40 and on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dz);
    const ChainWalkEnd end = walkchain(sq.view(), 1, 5, 2, 5.0f, 0.0f, c.dz, 1.0f);
    EXPECT_NEAR(end.x, c.x, 1e-4);
    EXPECT_NEAR(end.y, c.y, 1e-4);
    EXPECT_EQ(end.kend, c.kend);
  }
}

TEST(Walkchain, NoLengthIsNoWalk) {
  const Chain sq = square(10);
  const ChainWalkEnd end = walkchain(sq.view(), 1, 5, 3, 10.0f, 5.0f, 0.0f, 1.0f);
  EXPECT_EQ(end.x, 0.0f);
  EXPECT_EQ(end.y, 0.0f);
  EXPECT_EQ(end.kend, 0);
}

// Without a length to walk on, the walk would go round for ever.
TEST(Walkchain, AChainOfOnePlaceEndsTheWalk) {
  const Chain dot{{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}};
  const ChainWalkEnd end = walkchain(dot.view(), 1, 5, 2, 1.0f, 2.0f, 5.0f, 1.0f);
  EXPECT_EQ(end.x, 1.0f);
  EXPECT_EQ(end.y, 2.0f);
}

class Rampcont : public testing::EntryZone {};

// E mid-segment: the ramp climbs backwards over the segment's first point;
// the loop runs from the segment's end round to E.
TEST_F(Rampcont, ClimbsBackwardsFromEThenCutsTheLoop) {
  const Chain sq = square(10);
  rampcont(1, 45.0f, sq.view(), 1, 5, 7.0f, 0.0f, 3.0f, 0.0f);
  const float back = static_cast<float>(3.0 / degrees(45.0f));
  testing::expect_near_records(read_xyz_file(entry_file_name), {{7.0f - back, 0, 3},
                                                                {7, 0, 0},
                                                                {10, 0, chain_height},
                                                                {10, 10, chain_height},
                                                                {0, 10, chain_height},
                                                                {0, 0, chain_height},
                                                                {0, 0, chain_height},
                                                                {7, 0, chain_height}});
}

// E on a vertex: the search stops at the segment starting there, so the
// ramp starts from that vertex itself.
TEST_F(Rampcont, AVertexAtEEndsTheSegmentSearch) {
  const Chain c{{0, 5, 10, 10, 0, 0}, {0, 0, 0, 10, 10, 0}};
  rampcont(1, 45.0f, c.view(), 1, 6, 5.0f, 0.0f, 3.0f, 0.0f);
  const XyzRecords got = read_xyz_file(entry_file_name);
  ASSERT_EQ(got.size(), 3u + 6u + 1u);
  EXPECT_TRUE(testing::near(got[1], {5, 0, 0}));
  EXPECT_TRUE(testing::near(got[2], {5, 0, 0}));
  EXPECT_TRUE(testing::near(got[3], {10, 0, chain_height}));
  EXPECT_TRUE(testing::near(got[8], {5, 0, chain_height}));
}

// Read backwards the ramp runs forward along the contour, every step
// rising by the slope times its plan length.
void expect_climb(const XyzRecords& ramp, float slope, float zbot, float ztop) {
  ASSERT_GE(ramp.size(), 2u);
  EXPECT_FLOAT_EQ(ramp.front().z, ztop);
  EXPECT_FLOAT_EQ(ramp.back().z, zbot);
  for (std::size_t i = 0; i + 1 < ramp.size(); ++i) {
    const double run = std::hypot(double{ramp[i].x} - ramp[i + 1].x, double{ramp[i].y} - ramp[i + 1].y);
    EXPECT_NEAR(ramp[i].z - ramp[i + 1].z, slope * run, 1e-3) << i;
  }
}

TEST_F(Rampcont, ARampLongerThanTheChainIsAHelix) {
  const Chain sq = square(1);
  rampcont(1, 45.0f, sq.view(), 1, 5, 0.5f, 0.0f, 10.0f, 0.0f);
  const XyzRecords ramp = entry_records(read_xyz_file(entry_file_name));
  // 10 of height at the slope near 1 is about 2.5 rounds of 4 corners.
  EXPECT_GE(ramp.size(), 10u);
  expect_climb(ramp, degrees(45.0f), 0.0f, 10.0f);
}

TEST_F(Rampcont, TheAngleIsHeldWithinItsLimits) {
  const Chain sq = square(10);
  const struct { float given, used; } cases[] = {{0.01f, 0.05f}, {-5.0f, 0.05f}, {95.0f, 89.0f}, {89.0f, 89.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    rampcont(1, c.used, sq.view(), 1, 5, 7.0f, 0.0f, 0.001f, 0.0f);
    const XyzRecords expected = read_xyz_file(entry_file_name);
    rampcont(1, c.given, sq.view(), 1, 5, 7.0f, 0.0f, 0.001f, 0.0f);
    EXPECT_EQ(read_xyz_file(entry_file_name), expected);
  }
}

TEST_F(Rampcont, AFullBufferRaisesTheAngleByHalfEachTime) {
  const Chain c = circle(1.0f, 100);
  rampcont(1, 0.05f, c.view(), 1, c.last(), c.x[0], c.y[0], 10.0f, 0.0f);
  const std::string console = console_.bytes();
  int raised = 0;
  for (auto at = console.find("kb > 5000 !"); at != std::string::npos; at = console.find("kb > 5000 !", at + 1))
    ++raised;
  ASSERT_GT(raised, 0);
  float a = 0.05f * 0.01745f;
  for (int i = 0; i < raised; ++i) a = 1.5f * a;
  const XyzRecords ramp = entry_records(read_xyz_file(entry_file_name));
  EXPECT_LT(ramp.size(), 5000u);
  expect_climb(ramp, static_cast<float>(std::tan(double{a})), 0.0f, 10.0f);
}

// Raised by half, 60 degrees stays just below the vertical (the factor
// 0.01745 keeps 90 of them under a right angle), and the ramp climbs there
// within the buffer.
TEST_F(Rampcont, TheAngleIsRaisedPast89WhileTheRampStillClimbs) {
  const Chain c = circle(0.0001f, 100);
  rampcont(1, 60.0f, c.view(), 1, c.last(), c.x[0], c.y[0], 10.0f, 0.0f);
  const std::string console = console_.bytes();
  EXPECT_EQ(console.find("kb > 5000 !"), console.rfind("kb > 5000 !"));
  const XyzRecords ramp = entry_records(read_xyz_file(entry_file_name));
  EXPECT_LT(ramp.size(), 1000u);
  EXPECT_EQ(ramp.front().z, 10.0f);
}

// On a chain too small for the height even at 89 degrees the angle stops
// there and the ramp ends at the top; it never passes 90 degrees, where it
// would fall.
TEST_F(Rampcont, TheRaisedAngleStopsAtItsLimit) {
  const Chain c = circle(0.0001f, 100);
  rampcont(1, 61.0f, c.view(), 1, c.last(), c.x[0], c.y[0], 10.0f, 0.0f);
  const XyzRecords ramp = entry_records(read_xyz_file(entry_file_name));
  ASSERT_EQ(ramp.size(), 5000u);
  EXPECT_EQ(ramp.front().z, 10.0f);
  for (std::size_t i = 1; i < ramp.size(); ++i) EXPECT_LE(ramp[i].z, ramp[i - 1].z) << i;
}

TEST_F(Rampcont, BackwardRampRunsTheOtherWayRound) {
  const Chain sq = square(10);
  rampcont(-1, 45.0f, sq.view(), 1, 5, 7.0f, 0.0f, 2.0f, 0.0f);
  const float back = static_cast<float>(2.0 / degrees(45.0f));
  testing::expect_near_records(read_xyz_file(entry_file_name), {{7.0f + back, 0, 2},
                                                                {7, 0, 0},
                                                                {0, 0, chain_height},
                                                                {0, 0, chain_height},
                                                                {0, 10, chain_height},
                                                                {10, 10, chain_height},
                                                                {10, 0, chain_height},
                                                                {7, 0, chain_height}});
}

}  // namespace
}  // namespace levelpath
