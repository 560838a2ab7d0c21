// The approaches and links of the upward finishing path over small facet
// bases: the arc step, the quarter arc, the straight approach after two
// arc collisions, and the heights at which a link passes.
#include "programs/upfinish/upward_moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "facets/facet_test_support.h"
#include "facets/move_kind.h"

namespace upfinish {
namespace {

using facets::testing::BaseBuilder;
using facets::testing::flat_facet;
namespace move_kind = facets::move_kind;

struct Move {
  float x, y, z;
  int kind;
};

TEST(ArcStep, IsTheChordAngleLoweredToADivisorOfNinetyAndAtMostEighteen) {
  const struct {
    float r;
    int a;
  } cases[] = {{0.0f, 0}, {2.0f, 18}, {20.0f, 6}, {50.0f, 5}, {5000.0f, 1}};
  for (const auto& c : cases) EXPECT_EQ(arc_step(c.r), c.a) << c.r;
}

TEST(Profmax, LeavesOutTheLastPoint) {
  EXPECT_EQ(profmax({}), -1e8f);
  EXPECT_EQ(profmax({{0, 0, 3}, {0, 1, 5}, {0, 2, 9}}), 5.0f);
}

// The smallest rise that is divided by as it stands is the program's own
// 32-bit 0.00001; a smaller one is taken as 0.0001.
TEST(Interp, DividesByRisesFromTheSmallestOneOn) {
  const struct {
    float zj, zprev, yj, yprev, zb, y;
  } cases[] = {{3.0f, 1.0f, 4.0f, 2.0f, 2.0f, 3.0f},
               {0.00001f, 0.0f, 1.0f, 0.0f, 0.00001f, 1.0f},
               {0.000005f, 0.0f, 1.0f, 0.0f, 0.000005f, 0.05f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(interp(c.zj, c.zprev, c.yj, c.yprev, c.zb), c.y) << c.zj;
}

class Approaches : public facets::testing::FacetZone {
 protected:
  // A plate at height top over x, y in [-50, 50], a ball of radius 1.
  void plate(float top) {
    BaseBuilder b;
    b.group(b.entity(1.0f), {flat_facet(-50, 50, -50, 50, top)});
    ASSERT_EQ(load(b), 0);
    facets::initool(1.0f, 0.0f, 1);
  }
  UpwardMoves moves(MoveSettings settings) {
    return UpwardMoves(settings, [this](float x, float y, float z, int kind) { path_.push_back({x, y, z, kind}); });
  }
  std::vector<Move> path_;
};

// Over a plate the side entry never finds a lower place, so the tool
// comes down the quarter arc of radius 2 in steps of 18 degrees.
TEST_F(Approaches, TheArcOfRadiusTwoHasFivePointsFromBehindThePoint) {
  plate(0.0f);
  UpwardMoves m = moves({.arc_radius = 2.0f, .rmax = 1.0f, .clearance = 1.0f, .safe_z = 30.0f});
  m.section = 3.0f;
  m.approach(10.0f, 1.0f, 1);
  ASSERT_EQ(path_.size(), 7u);
  EXPECT_EQ(path_[0].z, 30.0f);
  EXPECT_EQ(path_[0].kind, move_kind::clearance);
  for (int k = 0; k < 5; ++k) {
    const double t = (-180.0 + 18.0 * k) * double{program_pi} / 180.0;
    const Move& p = path_[static_cast<std::size_t>(k + 2)];
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_NEAR(p.y, 10.0 + 2.0 * std::cos(t), 1e-5);
    EXPECT_NEAR(p.z, 1.0 + 2.0 + 2.0 * std::sin(t), 1e-5);
    EXPECT_EQ(p.kind, move_kind::approach);
  }
}

// Beside the edge of the plate the vertical entry starts two profile
// steps beyond the first sample that touches nothing.
TEST_F(Approaches, TheVerticalEntryStartsBesideThePart) {
  plate(0.0f);
  UpwardMoves m = moves({.vertical = true, .rmax = 1.0f, .clearance = 1.0f, .safe_z = 30.0f});
  m.first_point = false;  // a later approach of the path
  m.entered = true;
  m.approach(-49.5f, 1.0f, 1);
  ASSERT_EQ(path_.size(), 1u);  // no last point: no link
  // The profile of length 5 has steps of 5/6; its third sample, at
  // -51.17, is the first one clear of the plate.
  EXPECT_NEAR(path_[0].y, -49.5 - 4 * (5.0 / 6.0), 1e-4);
  EXPECT_EQ(path_[0].z, 1.0f);
  EXPECT_EQ(path_[0].kind, move_kind::approach);
}

// Deep under the plate both arcs collide: the tool comes straight down
// from 3.0 above the point.
TEST_F(Approaches, ASecondArcCollisionGivesTheStraightApproach) {
  plate(10.0f);
  UpwardMoves m = moves({.arc_radius = 2.0f, .rmax = 1.0f, .clearance = 1.0f, .safe_z = 30.0f});
  m.approach(0.0f, 0.0f, 1);
  ASSERT_EQ(path_.size(), 3u);
  EXPECT_EQ(path_[0].y, 0.0f);
  EXPECT_EQ(path_[0].z, 30.0f);
  EXPECT_EQ(path_[1].z, 12.0f);  // the contact height with the clearance
  EXPECT_EQ(path_[2].z, 3.0f);
  EXPECT_EQ(path_[2].kind, move_kind::approach);
  EXPECT_EQ(m.kind, move_kind::approach);
}

TEST_F(Approaches, ALinkLongerThanFiveHundredPassesAtTheSafeZ) {
  plate(0.0f);
  UpwardMoves m = moves({.rmax = 1.0f, .clearance = 2.0f, .safe_z = 30.0f});
  m.section = 600.0f;
  m.link({0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);
  ASSERT_EQ(path_.size(), 3u);
  EXPECT_EQ(path_[0].x, 0.0f);
  EXPECT_EQ(path_[0].z, 30.0f);
  EXPECT_EQ(path_[1].x, 600.0f);
  EXPECT_EQ(path_[1].z, 30.0f);
  EXPECT_EQ(path_[2].z, 3.0f);
  EXPECT_FALSE(m.has_last());
  EXPECT_EQ(m.kind, move_kind::clearance);
}

// Short links over a plate (contact 1.0, 3.0 with the clearance) and over
// a ridge between both ends.
TEST_F(Approaches, AShortLinkPassesJustHighEnough) {
  const struct {
    float ridge;  // top of a bar across y 4..6, or 0 for none
    float lastz, zs;
    float over, down;
  } cases[] = {
      {0, 5, 5, 8, 7},     // level: over the target's height, then down to the clearance above it
      {0, 9, 5, 12, 8},    // from above: over the start's height
      {20, 5, 5, 23, 8},   // a ridge higher than both: over it, down over the target
      {40, 5, 5, 30, 8},   // a ridge above the safe Z: at the safe Z
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ridge);
    facets::testing::reset_facet_state();
    path_.clear();
    BaseBuilder b;
    std::vector<facets::testing::TestFacet> facets{flat_facet(-50, 50, -50, 50, 0)};
    if (c.ridge > 0) facets.push_back(flat_facet(-50, 50, 4, 6, c.ridge));
    b.group(b.entity(1.0f), facets);
    ASSERT_EQ(load(b), 0);
    facets::initool(1.0f, 0.0f, 1);
    UpwardMoves m = moves({.rmax = 1.0f, .clearance = 2.0f, .safe_z = 30.0f});
    m.section = 0.0f;
    m.link({0.0f, 0.0f, c.lastz}, 10.0f, c.zs);
    ASSERT_EQ(path_.size(), 3u);
    EXPECT_EQ(path_[0].y, 0.0f);
    EXPECT_FLOAT_EQ(path_[0].z, c.over);
    EXPECT_EQ(path_[1].y, 10.0f);
    EXPECT_FLOAT_EQ(path_[1].z, c.over);
    EXPECT_FLOAT_EQ(path_[2].z, c.down);
    EXPECT_EQ(path_[2].kind, move_kind::clearance);
  }
}

}  // namespace
}  // namespace upfinish
