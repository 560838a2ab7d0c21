#include "programs/levelpath/flat_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/marker.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace levelpath {
namespace {

constexpr float marker = geometry::marker_value;

struct Polyline {
  std::vector<float> x, y;
  Polyline& add(float px, float py) {
    x.push_back(px);
    y.push_back(py);
    return *this;
  }
  Polyline& contour(std::initializer_list<std::pair<float, float>> points) {
    if (!x.empty()) add(marker, marker);
    for (auto [px, py] : points) add(px, py);
    return add(points.begin()->first, points.begin()->second);
  }
  Polyline& box(float x0, float y0, float x1, float y1) { return contour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }
  int n() const { return static_cast<int>(x.size()); }
};

struct Points {
  int count = -1;
  std::vector<float> x, y;
  bool operator==(const Points&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Points& p) {
  out << p.count << ":";
  for (std::size_t i = 0; i < p.x.size(); ++i) out << " (" << p.x[i] << ", " << p.y[i] << ")";
  return out;
}

Points crossings(const Polyline& p, int dir, float v, float lo, float hi) {
  Points r;
  lineint(p.n(), p.x, p.y, dir, v, lo, hi, r.count, r.x, r.y);
  return r;
}

Points trimmed(const Polyline& p, float x1, float y1, float x2, float y2, float r, float ext) {
  Points out;
  segtrim(p.n(), p.x, p.y, x1, y1, x2, y2, r, ext, out.count, out.x, out.y);
  return out;
}

TEST(Lineint, CrossingsLieExactlyOnTheLine) {
  Polyline square;
  square.box(0, 0, 25, 25);
  EXPECT_EQ(crossings(square, 1, 7.5f, -1, 26), (Points{2, {7.5f, 7.5f}, {0, 25}}));
  EXPECT_EQ(crossings(square, 2, 3.25f, -1, 26), (Points{2, {25, 0}, {3.25f, 3.25f}}));
  EXPECT_EQ(crossings(square, 1, 30, -1, 26).count, 0);
}

TEST(Lineint, LineThroughAVertexIsMovedBesideIt) {
  // The line x = 0 runs through the diamond's lower and upper vertices;
  // moved to x = 0.001 it crosses the right-hand sides once each.
  Polyline diamond;
  diamond.contour({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  const Points r = crossings(diamond, 1, 0, -2, 2);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.x, (std::vector<float>{0, 0}));
  EXPECT_NEAR(r.y[0], -0.999f, 1e-6);
  EXPECT_NEAR(r.y[1], 0.999f, 1e-6);
}

TEST(Lineint, OddCountIsTriedOnceMore) {
  // At x = 1 only the first open piece is crossed; at x = 1.001 the two
  // others, which start at x = 1.0005.
  Polyline pieces;
  pieces.add(0, 0).add(1.0005f, 5).add(marker, marker);
  pieces.add(1.0005f, 10).add(2, 12).add(marker, marker);
  pieces.add(1.0005f, 20).add(2, 22);
  const Points r = crossings(pieces, 1, 1, -1, 30);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.x, (std::vector<float>{1, 1}));
  EXPECT_NEAR(r.y[0], 10.001f, 1e-4);
  EXPECT_NEAR(r.y[1], 20.001f, 1e-4);
  // One open piece alone stays odd: no crossing.
  Polyline one;
  one.add(0, 0).add(2, 2);
  EXPECT_EQ(crossings(one, 1, 1, -1, 30).count, 0);
}

TEST(Segtrim, KeepsThePartsClearOfTheContours) {
  Polyline pocket;
  pocket.box(0, 0, 25, 25).box(10, 10, 15, 15);
  const struct {
    const char* name;
    float x1, y1, x2, y2;
    Points out;
  } cases[] = {
      {"vertical beside the island", 5, 0, 5, 25, {2, {5, 5}, {2.001f, 22.999f}}},
      {"vertical up to the island", 12.5f, 0, 12.5f, 10, {2, {12.5f, 12.5f}, {2.001f, 7.999f}}},
      {"horizontal from the island", 15, 12.5f, 25, 12.5f, {2, {17.001f, 22.999f}, {12.5f, 12.5f}}},
      // At exactly r from the left side the tool touches it but comes no nearer.
      {"at r from a side", 2, 0, 2, 25, {2, {2, 2}, {2.001f, 22.999f}}},
      {"nearer than r to a side", 1.75f, 0, 1.75f, 25, {0, {}, {}}},
      {"neither vertical nor horizontal", 5, 0, 6, 25, {0, {}, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(pocket, c.x1, c.y1, c.x2, c.y2, 2, 25), c.out) << c.name;
}

TEST(Segtrim, NothingWithoutABandOrForARunPastTheEnd) {
  Polyline floor;
  floor.add(0, 0).add(25, 0);
  // Clear of the floor from y = 2.001 up to beyond the segment's end.
  EXPECT_EQ(trimmed(floor, 5, 0, 5, 20, 2, 25).count, 0);
  // Far from every contour no band crosses the segment at all.
  EXPECT_EQ(trimmed(floor, 5, 10, 5, 20, 2, 25).count, 0);
}

TEST(Bandtest, LinesWithinFiveSpacingsOfAStroke) {
  const std::vector<Stroke> strokes = {{1, 10, 1, 20}, {2, 40, 2, 50}};
  const struct {
    int k;
    float v;
    int flag;
  } cases[] = {{2, 15, 1}, {2, 5.1f, 1}, {2, 5, 0}, {2, 24.9f, 1}, {2, 25, 0}, {2, 45, 1}, {1, 45, 0}, {0, 15, 0}};
  for (const auto& c : cases) {
    int flag = -1;
    bandtest(c.k, strokes, c.v, 1, flag);
    EXPECT_EQ(flag, c.flag) << c.k << " " << c.v;
  }
}

Points linked(const std::vector<Stroke>& strokes, float a, float r, int k1) {
  Points out;
  midlink(strokes, a, r, k1, out.count, out.x, out.y);
  return out;
}

// A vertical stroke of length 2 around each midpoint.
std::vector<Stroke> around(std::initializer_list<std::pair<float, float>> midpoints) {
  std::vector<Stroke> strokes;
  for (auto [x, y] : midpoints) strokes.push_back({x, y - 1, x, y + 1});
  return strokes;
}

TEST(Midlink, LinksMidpointsAlongTheScanOrder) {
  // Given out of order; linked in order of x, the lowest first.
  const Points r = linked(around({{2, 5}, {1, 5}, {3, 5.2f}, {4, 5}}), 1, 2, 4);
  EXPECT_EQ(r, (Points{6, {marker, 1, 2, 3, 4, marker}, {marker, 5, 5, 5.2f, 5, marker}}));
}

TEST(Midlink, PolylineEndsAtAFarStepOrASharpTurn) {
  const struct {
    const char* name;
    float r;
    std::vector<Stroke> strokes;
    Points out;
  } cases[] = {
      // (4, 5) lies more than 1.7 a beyond (2, 5): out of reach, it makes a
      // polyline of its own, which has fewer than three points and is dropped.
      {"beyond 1.7 a",
       10,
       around({{1, 5}, {1.5f, 5}, {2, 5}, {4, 5}}),
       {6, {marker, 1, 1.5f, 2, marker, marker}, {marker, 5, 5, 5, marker, marker}}},
      // (2.5, 6.5) is within reach but turns by 1.25 radian.
      {"sharp turn",
       10,
       around({{1, 5}, {1.5f, 5}, {2, 5}, {2.5f, 6.5f}}),
       {6, {marker, 1, 1.5f, 2, marker, marker}, {marker, 5, 5, 5, marker, marker}}},
      // The step to (2.65, 6) is 0.65 long, not nearer than r = 0.6.
      {"not nearer than r",
       0.6f,
       around({{1, 6}, {1.5f, 6}, {2, 6}, {2.65f, 6}}),
       {6, {marker, 1, 1.5f, 2, marker, marker}, {marker, 6, 6, 6, marker, marker}}},
  };
  for (const auto& c : cases) EXPECT_EQ(linked(c.strokes, 1, c.r, 4), c.out) << c.name;
}

TEST(Midlink, SecondPhaseRunsAlongY) {
  std::vector<Stroke> strokes = around({{1, 5}, {1.5f, 5}, {2, 5}});
  for (float y : {7.0f, 6.0f, 6.5f}) strokes.push_back({0, y, 4, y});
  const Points r = linked(strokes, 1, 2, 3);
  EXPECT_EQ(r, (Points{10,
                       {marker, 1, 1.5f, 2, marker, marker, 2, 2, 2, marker},
                       {marker, 5, 5, 5, marker, marker, 6, 6.5f, 7, marker}}));
}

float spacing_of(const Polyline& p, float r, Points& out) {
  float a = -1;
  flatscan(p.n(), p.x, p.y, r, a, out.count, out.x, out.y);
  return a;
}

TEST(Flatscan, SquareGivesOneStrokePerLineInEachDirection) {
  // Spacing 0.25 (1 % of 25); lines x = 2 to 23 keep 2.001 to 22.999
  // clear of the sides, and the same across.
  Polyline square;
  square.box(0, 0, 25, 25);
  Points out;
  EXPECT_EQ(spacing_of(square, 2, out), 0.25f);
  Points expected{0, {marker}, {marker}};
  for (int i = 0; i <= 84; ++i) {
    expected.x.push_back(2 + 0.25f * i);
    expected.y.push_back(12.5f);
  }
  expected.x.insert(expected.x.end(), {marker, marker});
  expected.y.insert(expected.y.end(), {marker, marker});
  for (int i = 0; i <= 84; ++i) {
    expected.x.push_back(12.5f);
    expected.y.push_back(2 + 0.25f * i);
  }
  expected.x.push_back(marker);
  expected.y.push_back(marker);
  expected.count = static_cast<int>(expected.x.size());
  EXPECT_EQ(out, expected);
}

TEST(Flatscan, RegionNarrowerThanTheToolGivesNothing) {
  Polyline slot;
  slot.box(0, 0, 3, 25);
  Points out;
  EXPECT_EQ(spacing_of(slot, 2, out), 0.25f);
  EXPECT_EQ(out.count, 0);
  EXPECT_TRUE(out.x.empty());
}

TEST(Flatscan, FullStrokeTableRestartsWithAWiderCap) {
  // A square of 12000 with r = 16: the spacing is capped at 2.0, which
  // gives about 12000 strokes; with the cap 3.0 about 8000 fit.
  Polyline square;
  square.box(0, 0, 12000, 12000);
  Points out;
  EXPECT_EQ(spacing_of(square, 16, out), 3.0f);
  EXPECT_GT(out.count, 0);
}

TEST(Flatscan, FullStrokeTableAtTheSpacingOfTheRadiusStops) {
  // r = 4 holds the spacing at 1.0 whatever the cap: a restart would fill
  // the table again, forever.
  services::testing::ConsoleCapture console;
  Polyline square;
  square.box(0, 0, 12000, 12000);
  Points out;
  try {
    spacing_of(square, 4, out);
    ADD_FAILURE() << "no stop";
  } catch (const services::RunStop& stop) {
    EXPECT_EQ(stop.status, services::stop_status);
  }
  EXPECT_NE(console.bytes().find("Fatal error in flatscan : \nmore than 9999 scan strokes"), std::string::npos)
      << console.bytes();
}

}  // namespace
}  // namespace levelpath
