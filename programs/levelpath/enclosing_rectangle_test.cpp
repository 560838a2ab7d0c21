#include "programs/levelpath/enclosing_rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/marker.h"

namespace levelpath {
namespace {

struct Points {
  std::vector<float> x, y;
  void add(double px, double py) {
    x.push_back(static_cast<float>(px));
    y.push_back(static_cast<float>(py));
  }
  int n() const { return static_cast<int>(x.size()); }
};

struct Rectangle {
  int count = -1;
  std::vector<float> x, y;
  double side(std::size_t a, std::size_t b) const { return std::hypot(x[a] - x[b], y[a] - y[b]); }
};

Rectangle enclosing(const Points& p) {
  Rectangle r;
  minrect(p.n(), p.x, p.y, r.count, r.x, r.y);
  return r;
}

// The corners of a rectangle a by b turned by angle about (cx, cy), with
// points along its sides.
Points turned_rectangle(double a, double b, double angle, double cx, double cy) {
  Points p;
  const double c = std::cos(angle), s = std::sin(angle);
  const double corners[5][2] = {{0, 0}, {a, 0}, {a, b}, {0, b}, {0, 0}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) {
      const double u = corners[k][0] + (corners[k + 1][0] - corners[k][0]) * i / 4;
      const double v = corners[k][1] + (corners[k + 1][1] - corners[k][1]) * i / 4;
      p.add(cx + c * u - s * v, cy + s * u + c * v);
    }
  return p;
}

void expect_corners(const Rectangle& r, const std::vector<std::pair<double, double>>& corners, double tolerance) {
  ASSERT_EQ(r.count, 4);
  ASSERT_EQ(r.x.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.x[i], corners[i].first, tolerance) << "corner " << i + 1;
    EXPECT_NEAR(r.y[i], corners[i].second, tolerance) << "corner " << i + 1;
  }
}

TEST(Minrect, AxisParallelRectangleIsItsOwnEnclosure) {
  Points p;
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 2}, {0, 2}, {1, 1}, {3, 0.5}}) p.add(x, y);
  p.add(geometry::marker_value, geometry::marker_value);  // a marker far outside is ignored
  // Corner 1 is the one nearest the far lower left, each next one the
  // nearest remaining, so the short side comes first.
  expect_corners(enclosing(p), {{0, 0}, {0, 2}, {4, 2}, {4, 0}}, 1e-5);
}

TEST(Minrect, TurnedRectangleIsFoundAlongItsOwnSides) {
  // With sides 4 and 2 turned by atan((sqrt(3) - 1) / 2), the long side has
  // the slope 0.5 H / W of the box: the fiftieth direction of the fan.
  const double angle = std::atan((std::sqrt(3.0) - 1) / 2);
  const Points p = turned_rectangle(4, 2, angle, 10, 20);
  const Rectangle r = enclosing(p);
  ASSERT_EQ(r.count, 4);
  EXPECT_NEAR(r.side(0, 1), 2.0, 1e-3);
  EXPECT_NEAR(r.side(2, 1), 4.0, 1e-3);
  const double c = std::cos(angle), s = std::sin(angle);
  // From the lowest left corner (the turned rectangle's origin) across the
  // short side to (0, 2), then along the long side.
  expect_corners(
      r, {{10, 20}, {10 - 2 * s, 20 + 2 * c}, {10 + 4 * c - 2 * s, 20 + 4 * s + 2 * c}, {10 + 4 * c, 20 + 4 * s}},
      1e-3);
}

TEST(Minrect, OrientationsSteeperThanTheFanAreNotTried) {
  // The same rectangle turned the other way has its sides at -20.1 and
  // 69.9 degrees, outside the fan (0 to 35.9 degrees for this box); the
  // narrowest rectangle of the fan is the box itself.
  const double angle = -std::atan((std::sqrt(3.0) - 1) / 2);
  const Points p = turned_rectangle(4, 2, angle, 0, 0);
  const Rectangle r = enclosing(p);
  ASSERT_EQ(r.count, 4);
  const double c = std::cos(angle), s = std::sin(angle);
  const double xmax = 4 * c - 2 * s, ymin = 4 * s, ymax = 2 * c;
  expect_corners(r, {{0, ymin}, {0, ymax}, {xmax, ymax}, {xmax, ymin}}, 1e-4);
  EXPECT_GT(std::min(r.side(0, 1), r.side(2, 1)), 3.0);
}

TEST(Minrect, HundredDirectionsTriedEvenWhenSomeFail) {
  // Points along the diagonal of a box 1 by 200. The first direction
  // fails (its side lines, 100 long, fall short of the set's height); the
  // hundredth (slope 0.99 H / W) is the last tried, so the diagonal itself
  // (slope H / W, the 101st direction) is not, and the narrowest rectangle
  // is 2 / |(1, 198)| wide.
  Points diagonal;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.5, 100.0}, {1.0, 200.0}}) diagonal.add(x, y);
  const Rectangle r = enclosing(diagonal);
  ASSERT_EQ(r.count, 4);
  EXPECT_NEAR(std::min(r.side(0, 1), r.side(2, 1)), 2 / std::hypot(1.0, 198.0), 1e-3);
}

TEST(Minrect, EachSideLengthTakesTheChoiceInTurn) {
  // An octagon whose rectangles are nearly square in every direction:
  // the length from corner 1 to corner 2 and then the one from corner 3
  // to corner 2 are each compared with the best so far, so a later
  // direction within 0.001 of the second length (though not of the
  // shorter one) still takes the choice.
  Points octagon;
  for (auto [x, y] : {std::pair{2.72956038, 0.360073179}, {1.78326225, 2.09764814}, {-0.0762670338, 2.75215101},
                      {-2.16421962, 1.70185363}, {-2.74594474, -0.199849844}, {-1.78873456, -2.09298372},
                      {0.504396319, -2.70660973}, {2.17161345, -1.69240856}})
    octagon.add(x, y);
  expect_corners(enclosing(octagon),
                 {{-1.01734638, -3.52582002}, {3.50953627, -1.08877504}, {1.06987715, 3.44296622},
                  {-3.45700526, 1.00591755}},
                 1e-5);
}

TEST(Minrect, NoRectangleWithoutAnEnclosableSet) {
  Points none;
  Points markers;
  markers.add(geometry::marker_value, 0);
  markers.add(99990.0, 5);
  Points one;
  one.add(3, 4);
  // Sides of 1e-9 give guide lines so short that the sides count as
  // parallel in every direction: 200 directions fail.
  Points tiny;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1e-9, 0.0}, {1e-9, 1e-9}, {0.0, 1e-9}}) tiny.add(x, y);
  const struct {
    const char* name;
    Points points;
  } cases[] = {{"no point", none}, {"markers only", markers}, {"one point", one}, {"a tiny set", tiny}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rectangle r = enclosing(c.points);
    EXPECT_EQ(r.count, 0);
  }
}

TEST(Minrect, SteepDirectionsComeInWhenTheFanFails) {
  // Sides of 1e-6: the 101 directions of the fan fail (their sides count
  // as parallel); the first steep one beyond it (slope 2 i H / W) with
  // four corners ends the search, so a rectangle comes back.
  Points small;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1e-6, 0.0}, {1e-6, 1e-6}, {0.0, 1e-6}}) small.add(x, y);
  EXPECT_EQ(enclosing(small).count, 4);
}

}  // namespace
}  // namespace levelpath
