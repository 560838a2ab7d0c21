/*
 * Runs flagged contours through rediscr and compares what it keeps with what went in. A table
 * fixes exact results for short contours, a jittered square checks shape, loop points and closure,
 * and long arcs check the capacity from both sides: thinning that brings the count under it, and a
 * stop when it is exceeded. The fixture resets the state of rediscr before and after each test, so
 * no test depends on an earlier one.
 */
#include "programs/levelcorners/rediscretisation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "programs/levelcorners/contour_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace levelcorners {
namespace {

using testing::Contour;
using testing::contour_of;

constexpr float loop = loop_point_flag;
constexpr float plain = plain_point_flag;

// The flag at index k belongs to point k, so points are added through push, which grows both lists
// together.
struct Flagged {
  Contour points;
  std::vector<float> flags;

  void push(double px, double py, float flag) {
    points.push(px, py);
    flags.push_back(flag);
  }
};

Flagged flagged(std::initializer_list<std::tuple<double, double, float>> points) {
  Flagged f;
  for (const auto& [px, py, flag] : points) f.push(px, py, flag);
  return f;
}

class Rediscr : public ::testing::Test {
 protected:
  void SetUp() override { reset_rediscr(); }
  void TearDown() override { reset_rediscr(); }

  static Contour thinned(const Flagged& in, float tol) {
    Contour out;
    // No contour has -1 points, so the count check also fails if rediscr leaves m unset.
    int m = -1;
    rediscr(tol, in.points.count(), in.points.x, in.points.y, in.flags, m, out.x, out.y);
    EXPECT_EQ(m, out.count());
    return out;
  }
};

TEST_F(Rediscr, TableOfContours) {
  const struct {
    const char* what;
    Flagged in;
    Contour out;
  } cases[] = {
      {"a loop point continuing two kept points straight is dropped",
       flagged({{0, 0, loop}, {1, 0, loop}, {2, 0, loop}, {2, 1, loop}}), contour_of({{0, 0}, {2, 0}, {2, 1}})},
      {"turning loop points are all kept", flagged({{0, 0, loop}, {1, 0, loop}, {1, 1, loop}, {0, 1, loop}}),
       contour_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
      {"a straight plain stretch keeps its ends",
       flagged({{0, 0, plain}, {1, 0, plain}, {2, 0, plain}, {3, 0, plain}, {4, 0, plain}}),
       contour_of({{0, 0}, {4, 0}})},
      {"plain stretches on either side of a loop",
       flagged({{0, 0, plain},
                {2, 0, plain},
                {4, 0, plain},
                {6, 0, plain},
                {7, 1, loop},
                {7, 2, loop},
                {6, 3, plain},
                {4, 3, plain},
                {2, 3, plain}}),
       contour_of({{0, 0}, {6, 0}, {7, 1}, {7, 2}, {6, 3}, {2, 3}})},
      {"a coincident loop point takes the place of the one before",
       flagged({{0, 0, loop}, {5, 0, loop}, {5.0005, 0.0005, loop}, {5, 5, loop}}),
       contour_of({{0, 0}, {5.0005, 0.0005}, {5, 5}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Contour out = thinned(c.in, 0.045f);
    // Equality is exact because a kept point must be one of the input points, not a recomputed
    // one.
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.y, c.out.y);
  }
}

// A closed square of jittered plain sides with a corner loop at one of its
// corners: what comes out is a part of what went in, keeps every loop
// point, closes on the same point and follows the input within the tolerance.
TEST_F(Rediscr, ThinnedContourKeepsItsShapeLoopsAndClosure) {
  Flagged in;
  unsigned seed = 777;
  // The offset is at most 0.000001 either way, far below the tolerance, and the fixed seed makes
  // the contour repeatable.
  auto jitter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (static_cast<double>((seed >> 16) & 0x7fff) / 32767.0 - 0.5) * 0.000002;
  };
  const double corners[5][2] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}};
  Contour loop_points;
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < 300; ++k) {
      const double t = k / 300.0;
      const double px = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
      const double py = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
      if (side == 2 && k == 0) {
        // The loop cuts round the corner (30, 30).
        for (int v = 0; v <= 6; ++v) {
          // Seven points at 15-degree steps run from (29.5, 29.5) to (30, 30), in place of the
          // single corner point this k would have given.
          const double a = -M_PI / 2 + v * M_PI / 12;
          in.push(29.5 + 0.5 * std::cos(a), 29.5 + 0.5 * std::sin(a) + 0.5, loop);
          loop_points.push(in.points.x.back(), in.points.y.back());
        }
        continue;
      }
      // Corners carry no jitter, so the first point equals the closing (0, 0) exactly.
      in.push(px + (k == 0 ? 0.0 : jitter()), py + (k == 0 ? 0.0 : jitter()), plain);
    }
  }
  in.push(0, 0, plain);

  const float tol = 0.045f;
  const Contour out = thinned(in, tol);
  EXPECT_TRUE(out.closed());
  // The input has 1199 plain side points, 7 loop points and the closing one, 1207 in all, so at
  // most 119 may remain.
  EXPECT_LT(out.count(), in.points.count() / 10);
  EXPECT_TRUE(testing::is_subsequence(out, in.points));
  EXPECT_TRUE(testing::is_subsequence(loop_points, out));
  EXPECT_LT(testing::largest_distance(in.points, out), tol);
}

// Points of an arc turning 0.0015 rad at each vertex; 12000 of them.
Flagged arc(int n, float flag) {
  Flagged f;
  // Neighbours lie about 0.15 apart, and 12000 of them cover 18 rad, nearly three times round the
  // circle.
  const double radius = 100.0, step = 0.0015;
  for (int k = 0; k < n; ++k) f.push(radius * std::cos(k * step), radius * std::sin(k * step), flag);
  return f;
}

TEST_F(Rediscr, TooManyPointsAreFilteredAgainWithTwiceTheTolerance) {
  const Flagged in = arc(12000, plain);
  const Contour out = thinned(in, 0.1f);
  EXPECT_LE(out.count(), rediscr_capacity);
  // This asks for a closer fit than the distance check below: chords with a sagitta of 0.1 span
  // about 0.089 rad here, so some 200 would satisfy that one.
  EXPECT_GT(out.count(), 1000);
  EXPECT_TRUE(testing::is_subsequence(out, in.points));
  EXPECT_EQ(out.x.back(), in.points.x.back());
  EXPECT_LT(testing::largest_distance(in.points, out), 0.1);
}

TEST_F(Rediscr, KeptPointsBeyondTheCapacityStopTheRunInsteadOfLooping) {
  // Each loop point turns by 0.0015 rad and is to be kept, so thinning cannot bring the count down
  // and the run has to stop.
  const Flagged in = arc(10000, loop);
  services::testing::ConsoleCapture console;
  Contour out;
  int m = 0;
  EXPECT_THROW(rediscr(0.1f, in.points.count(), in.points.x, in.points.y, in.flags, m, out.x, out.y),
               services::RunStop);
  EXPECT_NE(console.bytes().find("Fatal error in rediscr"), std::string::npos);
}

}  // namespace
}  // namespace levelcorners
