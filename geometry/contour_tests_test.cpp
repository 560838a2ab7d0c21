/*
 * Checks the contour tests on small shapes whose answers can be worked out by hand, mostly through
 * tables of cases run in a loop. The tables of contours are run both ways round: reversal must
 * leave the inside answer alone and flip the direction.
 */
#include "geometry/contour_tests.h"

#include <gtest/gtest.h>

#include "geometry/contour_test_support.h"

namespace geometry {
namespace {

using testing::PointList;

TEST(ContourTests, SideOfASegment) {
  const struct {
    float x1, y1, x2, y2, px, py;
    int s;
  } cases[] = {
      {0, 0, 2, 2, 1, 0, 1},     // below the line
      {0, 0, 2, 2, 1, 3, -1},    // above
      {0, 0, 2, 2, 1, 1, 0},     // on it
      {2, 2, 0, 0, 1, 0, 1},     // the ends' order does not matter
      {0, 0, 0, 2, 0, 1, 0},     // vertical segment
      {0, 0, 2, 2, 3, 0, 0},     // beyond the x range
      {0, 0, 2, 2, 2, 1, 1},     // on the end of the range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << " " << c.py);
    // 9 is no valid answer, so a case expecting 0 passes only when crossdir writes s.
    int s = 9;
    crossdir(c.x1, c.y1, c.x2, c.y2, c.px, c.py, s);
    EXPECT_EQ(s, c.s);
  }
}

TEST(ContourTests, PointInsideOutsideAndOnTheContour) {
  const PointList square = testing::rectangle(0, 0, 1, 1, true);
  // The notch is open at the top between x 4 and 6, with its floor at y 4. At (5, 8) two segments
  // lie below and none above, so the point is outside; at (5, 2) there is one on each side.
  const PointList notch{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}};
  // At 0.9995 the two right corners of the square move the point to 1.0005 and then 1.0015, beyond
  // the box, so it counts as outside.
  const struct {
    const char* name;
    const PointList& contour;
    float px, py;
    int inside;
  } cases[] = {
      {"centre", square, 0.5f, 0.5f, 1},
      {"above", square, 0.5f, 1.5f, 0},
      {"left", square, -0.5f, 0.5f, 0},
      // A test point on a vertex x is moved off it by 0.001 first.
      {"on a vertex x", square, 0.0f, 0.5f, 1},
      {"just inside a vertex x", square, 0.9995f, 0.5f, 0},
      {"on the lower edge", square, 0.5f, 0.0f, 0},
      {"in the notch", notch, 5.0f, 8.0f, 0},
      {"below the notch", notch, 5.0f, 2.0f, 1},
      {"beside the notch", notch, 2.0f, 8.0f, 1},
      {"under a notch vertex", notch, 4.0f, 2.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PointList& contour : {c.contour, testing::reversed(c.contour)}) {
      int in = -1, out = -1;
      inpoly(0, c.px, c.py, in, contour.n(), contour.x, contour.y);
      inpoly(1, c.px, c.py, out, contour.n(), contour.x, contour.y);
      EXPECT_EQ(in, c.inside);
      EXPECT_EQ(out, 1 - c.inside);
    }
  }
}

TEST(ContourTests, InsideTestSkipsMarkersAndNeedsThreePoints) {
  PointList with_marker = testing::rectangle(0, 0, 1, 1, true);
  // The marker follows the closing point, so both the box and the segment leading to it must leave
  // it out.
  with_marker.mark();
  int flag = -1;
  inpoly(0, 0.5f, 0.5f, flag, with_marker.n(), with_marker.x, with_marker.y);
  EXPECT_EQ(flag, 1);
  const PointList two{{0, 0}, {1, 1}};
  // flag enters as 1 from the check above, so the 0 must be written by the call.
  for (const int mode : {0, 1}) {
    inpoly(mode, 5.0f, 5.0f, flag, two.n(), two.x, two.y);
    EXPECT_EQ(flag, 0);
  }
}

TEST(ContourTests, DirectionOfContours) {
  const PointList notch{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}};
  const struct {
    const char* name;
    PointList contour;
  } cases[] = {
      {"square", testing::rectangle(0, 0, 10, 10, true)},
      {"small square", testing::rectangle(0, 0, 0.5f, 0.5f, true)},
      {"notch", notch},
      {"circle of 200 points, sampled", testing::circle(3, 4, 50, 200, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int dir = 0;
    // A sample of 0.2 moves segments by 0.02: the square's lower midpoint (5, 0) goes to (5,
    // 0.02), inside, or to (5, -0.02) when the contour is reversed.
    float d = 0.2f;
    contdir(c.contour.n(), c.contour.x, c.contour.y, d, dir);
    EXPECT_EQ(dir, 1);
    const PointList back = testing::reversed(c.contour);
    contdir(back.n(), back.x, back.y, d, dir);
    EXPECT_EQ(dir, -1);
  }
}

TEST(ContourTests, DirectionReplacesANonPositiveSample) {
  const PointList square = testing::rectangle(0, 0, 10, 10, false);
  // Used as given, 0 would leave the midpoints in place and -3 would make the shift negative, so
  // the replacement must come first.
  for (const float given : {0.0f, -3.0f}) {
    float d = given;
    int dir = 0;
    contdir(square.n(), square.x, square.y, d, dir);
    EXPECT_EQ(d, 0.2f);
    EXPECT_EQ(dir, -1);
  }
  // Without a segment to sample the tie counts as counter-clockwise.
  const PointList dot{{1, 1}, {1, 1}};
  float d = 0.2f;
  int dir = 0;
  contdir(dot.n(), dot.x, dot.y, d, dir);
  EXPECT_EQ(dir, 1);
}

}  // namespace
}  // namespace geometry
