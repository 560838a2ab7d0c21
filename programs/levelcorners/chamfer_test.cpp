/*
 * Checks chamfer in two ways: against contours whose result is worked out by hand, and, for a
 * larger irregular contour, against rules that each cut has to meet. The inputs are built as
 * Contour lists in 32-bit reals and pass through chamfered, which also checks the returned count;
 * the overflow test calls chamfer directly. Kept points are compared exactly where the test walks
 * both lists, and computed cut points within a small tolerance.
 */
#include "programs/levelcorners/chamfer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "programs/levelcorners/contour_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace levelcorners {
namespace {

using testing::Contour;
using testing::contour_of;

Contour chamfered(const Contour& c, float d) {
  Contour out;
  // No contour has -1 points, so a count that chamfer left unset would fail the comparison below.
  int m = -1;
  chamfer(c.count(), c.x, c.y, d, m, out.x, out.y);
  EXPECT_EQ(m, out.count());
  return out;
}

TEST(Chamfer, TableOfContours) {
  // The two contours with sides 1 and 10 differ only in the closing point, which decides whether
  // the vertex at (1, 0) has a sharp neighbour close by. In the short side case d = 1 gives cut
  // distances of 10 limited to 1, halved to 0.5, and 0.6 / 2 = 0.3.
  const struct {
    const char* what;
    Contour in;
    float d;
    Contour out;
  } cases[] = {
      {"counter-clockwise closed square: every vertex but the first",
       contour_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1.0f,
       contour_of({{0, 0}, {9.5, 0}, {10, 0.5}, {10, 9.5}, {9.5, 10}, {0.5, 10}, {0, 9.5}, {0, 0}})},
      {"clockwise square: right turns only", contour_of({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), 1.0f,
       contour_of({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}})},
      {"open contour: the ends never", contour_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1.0f,
       contour_of({{0, 0}, {9.5, 0}, {10, 0.5}, {10, 9.5}, {9.5, 10}, {0, 10}})},
      {"closed: the closing vertex is a sharp neighbour close by",
       contour_of({{0, 0}, {1, 0}, {1, 10}, {0, 10}, {0, 0}}), 1.0f,
       contour_of({{0, 0}, {1, 0}, {1, 10}, {0, 10}, {0, 0}})},
      {"open: the same sides without the closing one", contour_of({{0, 0}, {1, 0}, {1, 10}, {0, 10}}), 1.0f,
       contour_of({{0, 0}, {0.5, 0}, {1, 0.5}, {1, 9.5}, {0.5, 10}, {0, 10}})},
      {"two points are copied", contour_of({{0, 0}, {1, 1}}), 1.0f, contour_of({{0, 0}, {1, 1}})},
      {"small square: every neighbour turns sharply close by",
       contour_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 1.0f,
       contour_of({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})},
      {"side shorter than d is cut at its middle", contour_of({{-10, 0}, {0, 0}, {0, 0.6}, {0, 10}}), 1.0f,
       contour_of({{-10, 0}, {-0.5, 0}, {0, 0.3}, {0, 0.6}, {0, 10}})},
      {"a turn of 0.3 rad is not sharp", contour_of({{-10, 0}, {0, 0}, {10 * std::cos(0.3), 10 * std::sin(0.3)}}),
       1.0f, contour_of({{-10, 0}, {0, 0}, {10 * std::cos(0.3), 10 * std::sin(0.3)}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Contour out = chamfered(c.in, c.d);
    // The loop below indexes both lists by the same k, so a wrong count has to end the test here.
    ASSERT_EQ(out.count(), c.out.count());
    for (int k = 0; k < out.count(); ++k) {
      EXPECT_NEAR(out.x[static_cast<std::size_t>(k)], c.out.x[static_cast<std::size_t>(k)], 1e-5) << k;
      EXPECT_NEAR(out.y[static_cast<std::size_t>(k)], c.out.y[static_cast<std::size_t>(k)], 1e-5) << k;
    }
  }
}

// A sharp left vertex at the origin between a long side and a side of 1.5
// whose far end turns by 0.1 rad: the vertex is cut when that neighbour
// turns back the other way (right), not when it turns on to the left.
TEST(Chamfer, NeighbourTurningRightCloseByAllowsTheCut) {
  const double back = 0.1;
  for (const int sense : {-1, 1}) {
    SCOPED_TRACE(sense);
    // The side of 1.5 points along pi/2, so sense -1 bends the next side to the right and +1 to
    // the left. A bend of 0.1 is below 0.35, so only the origin can be cut: 4 points become 5, or
    // stay 4.
    const double heading = M_PI / 2 + sense * back;
    const Contour in = contour_of(
        {{-10, 0}, {0, 0}, {0, 1.5}, {10 * std::cos(heading), 1.5 + 10 * std::sin(heading)}});
    EXPECT_EQ(chamfered(in, 1.0f).count(), sense < 0 ? 5 : 4);
  }
}

float turn_of(double ux, double uy, double vx, double vy) {
  // The absolute value folds the angle into 0 to pi/2, so the result carries no direction; the
  // caller tests the sign of the cross product separately. Rounding can lift the quotient just
  // above 1, where acos would give NaN, hence the min.
  const double c = std::fabs(ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
  return static_cast<float>(std::acos(std::min(c, 1.0)));
}

// A closed wobbly star: every vertex is either kept as it is or, when it
// turns left by more than 0.35 rad, replaced by two points on its sides
// at min(d, side)/2 from it; the ends stay, so the contour stays closed.
TEST(Chamfer, CutsOnlySharpLeftVerticesAndKeepsTheContourClosed) {
  Contour in;
  const int arms = 24;
  for (int k = 0; k < 2 * arms; ++k) {
    const double a = M_PI * k / arms, r = (k % 2 == 0 ? 10.0 : 6.0) + 0.7 * std::sin(3.0 * k);
    in.push(r * std::cos(a), r * std::sin(a));
  }
  // The first point is already in 32-bit reals, so pushing it again reproduces it exactly, as
  // closed() requires.
  in.push(in.x.front(), in.y.front());
  const float d = 0.8f;
  const Contour out = chamfered(in, d);
  ASSERT_TRUE(out.closed());

  int cuts = 0;
  std::size_t j = 0;
  const auto n = static_cast<std::size_t>(in.count());
  // i walks the input and j the output. Both advance by one per vertex, and a cut advances j once
  // more.
  for (std::size_t i = 0; i < n; ++i, ++j) {
    ASSERT_LT(j, out.x.size());
    if (out.x[j] == in.x[i] && out.y[j] == in.y[i]) continue;
    SCOPED_TRACE(i);
    // An end that was moved fails here, before i - 1 or i + 1 could index outside the list.
    ASSERT_TRUE(i > 0 && i + 1 < n);
    const double ux = in.x[i] - in.x[i - 1], uy = in.y[i] - in.y[i - 1];
    const double vx = in.x[i + 1] - in.x[i], vy = in.y[i + 1] - in.y[i];
    EXPECT_GT(turn_of(ux, uy, vx, vy), 0.35f);
    EXPECT_GE(ux * vy - uy * vx, 0.0);
    // Neighbouring radii differ by at least 9.3 - 6.7 = 2.6, so every side is longer than d and
    // both distances come to 0.4.
    const double h1 = std::min<double>(d, std::hypot(ux, uy)) / 2, h2 = std::min<double>(d, std::hypot(vx, vy)) / 2;
    EXPECT_NEAR(std::hypot(out.x[j] - in.x[i], out.y[j] - in.y[i]), h1, 1e-4);
    // The distance from the vertex alone would allow a whole circle; lying on the side as well
    // fixes the point.
    EXPECT_NEAR(testing::distance_to(contour_of({{in.x[i - 1], in.y[i - 1]}, {in.x[i], in.y[i]}}), out.x[j], out.y[j]),
                0.0, 1e-4);
    ++j;
    EXPECT_NEAR(std::hypot(out.x[j] - in.x[i], out.y[j] - in.y[i]), h2, 1e-4);
    EXPECT_NEAR(testing::distance_to(contour_of({{in.x[i], in.y[i]}, {in.x[i + 1], in.y[i + 1]}}), out.x[j], out.y[j]),
                0.0, 1e-4);
    ++cuts;
  }
  EXPECT_EQ(j, out.x.size());
  EXPECT_EQ(out.count(), in.count() + cuts);
  // Without a single cut the checks inside the loop would pass without testing anything.
  EXPECT_GT(cuts, 0);
}

// A staircase of sides 5 d long: every left turn is cut, half a point per
// input point more.
Contour staircase(int steps) {
  // Each step goes right, then up, which gives one left turn per step and 2 * steps + 1 points.
  // Two steps give (0,0), (5,0), (5,5), (10,5), (10,10).
  Contour c;
  c.push(0, 0);
  for (int k = 0; k < steps; ++k) {
    c.push(5.0 * (k + 1), 5.0 * k);
    c.push(5.0 * (k + 1), 5.0 * (k + 1));
  }
  return c;
}

TEST(Chamfer, StaircaseWithinTheBufferIsCutAtEveryLeftTurn) {
  const Contour in = staircase(1000);
  EXPECT_EQ(chamfered(in, 1.0f).count(), in.count() + 1000);
}

TEST(Chamfer, ResultBeyondTheBufferStopsTheRun) {
  // The 40001 input points would fit the buffer, but 20000 cuts would make 60001. The message
  // names 50001, the first index that has no room.
  const Contour in = staircase(20000);
  services::testing::ConsoleCapture console;
  Contour out;
  int m = 0;
  EXPECT_THROW(chamfer(in.count(), in.x, in.y, 1.0f, m, out.x, out.y), services::RunStop);
  EXPECT_NE(console.bytes().find("Table XO overflow, index=50001 > max=50000"), std::string::npos);
}

}  // namespace
}  // namespace levelcorners
