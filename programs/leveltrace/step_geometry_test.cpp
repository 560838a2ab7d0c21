#include "programs/leveltrace/step_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace leveltrace;

constexpr float t = 0.1f;
const float above_t = std::nextafter(t, 1.0f);

TEST(Dist2, MeasuresInThePlaneOnly) {
  EXPECT_EQ(dist2({0.0f, 0.0f, 5.0f}, {3.0f, 4.0f, -7.0f}), 25.0f);
  EXPECT_EQ(dist2({1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 9.0f}), 0.0f);
}

TEST(Turncos, TakesTurnsOfAtMostSixtyDegrees) {
  const Point3 a{0.0f, 0.0f, 0.0f};
  const Point3 b{1.0f, 0.0f, 0.0f};
  const struct { Point3 c; float expected; } cases[] = {
      {{2.0f, 0.0f, 0.0f}, 1.0f},                 // straight on
      {{1.5f, 0.8660254f, 0.0f}, 0.5f},           // sixty degrees: taken
      {{1.5f, 0.8660260f, 0.0f}, -1.0f},          // just more
      {{1.0f, 1.0f, 0.0f}, -1.0f},                // a right angle
      {{0.0f, 0.0f, 0.0f}, -1.0f},                // back to A
      {{1.0f, 0.0f, 3.0f}, -1.0f},                // no second step in the plane
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c.x << ", " << c.c.y);
    EXPECT_EQ(turncos(a, b, c.c), c.expected);
  }
  EXPECT_NEAR(turncos(a, b, {2.0f, 1.0f, 0.0f}), std::sqrt(0.5), 1e-6);
}

// The previous step has no length when two points of one y section
// coincide: no candidate is taken after it.
TEST(Turncos, RefusesEveryCandidateAfterAStepOfNoLength) {
  const Point3 p{1.0f, 1.0f, 0.0f};
  EXPECT_EQ(turncos(p, p, {2.0f, 1.0f, 0.0f}), -1.0f);
  EXPECT_EQ(turncos(p, p, p), -1.0f);
}

TEST(Crosslist, PicksThePerpendicularListOfAStepAlongX) {
  const struct { int k; Point3 a, b; int expected; } cases[] = {
      {1, {0, 0, 0}, {1, t, 0}, 0},         // within t, bound included
      {1, {0, 0, 0}, {1, -t, 0}, 0},
      {1, {0, 0, 0}, {1, above_t, 0}, 4},   // y grows with x
      {1, {0, 0, 0}, {1, -above_t, 0}, 3},  // y falls with x
      {2, {0, 0, 0}, {1, above_t, 0}, 3},
      {2, {0, 0, 0}, {1, -above_t, 0}, 4},
      {1, {1, 1, 0}, {0, 0, 0}, 4},         // ordered by x, not by A and B
      {1, {0, 1, 0}, {0, 0, 0}, 3},         // equal x: A is the lower end
      {1, {0, 0, 0}, {0, 1, 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << ": " << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
    EXPECT_EQ(crosslist(c.k, c.a, c.b, t), c.expected);
  }
}

TEST(Crosslist, PicksThePerpendicularListOfAStepAlongY) {
  const struct { int k; Point3 a, b; int expected; } cases[] = {
      {3, {0, 0, 0}, {t, 1, 0}, 0},
      {4, {0, 0, 0}, {-t, 1, 0}, 0},
      {3, {0, 0, 0}, {above_t, 1, 0}, 2},   // x grows with y
      {3, {0, 0, 0}, {-above_t, 1, 0}, 1},
      {4, {0, 0, 0}, {above_t, 1, 0}, 1},
      {4, {0, 0, 0}, {-above_t, 1, 0}, 2},
      {3, {1, 1, 0}, {0, 0, 0}, 2},
      {3, {1, 0, 0}, {0, 0, 0}, 1},         // equal y: A is the lower end
      {3, {0, 0, 0}, {1, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << ": " << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
    EXPECT_EQ(crosslist(c.k, c.a, c.b, t), c.expected);
  }
}

TEST(Dirsign, FollowsTheListAndTheStep) {
  const Point3 o{0, 0, 0};
  const struct { int k; Point3 b; int expected; } cases[] = {
      {1, {1, 0, 0}, 1},  {1, {0, 5, 0}, -1}, {1, {-1, 0, 0}, -1},
      {2, {1, 0, 0}, -1}, {2, {0, 5, 0}, 1},  {2, {-1, 0, 0}, 1},
      {3, {0, 1, 0}, -1}, {3, {5, 0, 0}, 1},  {3, {0, -1, 0}, 1},
      {4, {0, 1, 0}, 1},  {4, {5, 0, 0}, -1}, {4, {0, -1, 0}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << ": " << c.b.x << "," << c.b.y);
    EXPECT_EQ(dirsign(c.k, o, c.b), c.expected);
  }
}

}  // namespace
