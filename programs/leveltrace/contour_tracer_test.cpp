#include "programs/leveltrace/contour_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "programs/leveltrace/isolated_points.h"
#include "programs/leveltrace/test_support/circle_crossings.h"
#include "programs/leveltrace/test_support/contour_checks.h"

namespace {

using namespace leveltrace;
using namespace leveltrace::test_support;

// A level as the driver prepares it: all points available, isolated ones
// removed, then traced.
LevelContours trace_prepared(LevelPoints& points, float d) {
  allfree(points);
  for (int k = 1; k <= 4; ++k) isolated(points, k, 3.0f, d);
  LevelContours out;
  trace_level(points, make_spacing(d), out);
  return out;
}

std::vector<ContourPoint> fixture_points(const std::vector<Circle>& circles, const SectionGrid& grid) {
  std::vector<ContourPoint> all;
  for (const Family f : {Family::x_sections, Family::y_sections}) {
    for (const auto& r : circle_crossings(f, circles, grid)) all.push_back({r.x, r.y, r.z, r.attribute});
  }
  return all;
}

bool same(const ContourPoint& a, const ContourPoint& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.attribute == b.attribute;
}

int occurrences(const ContourPoint& p, const std::vector<ContourPoint>& line) {
  int n = 0;
  for (const auto& q : line) n += same(p, q) ? 1 : 0;
  return n;
}

double nearest(const ContourPoint& p, const std::vector<ContourPoint>& line) {
  double best = 1e30;
  for (const auto& q : line) best = std::min(best, std::hypot(ext{p.x} - q.x, ext{p.y} - q.y));
  return best;
}

Circle scaled(Circle c, double d) {
  c.cx *= d;
  c.cy *= d;
  c.radius *= d;
  return c;
}

struct CircleCase {
  Circle circle;  // for a spacing of 1
  float d;
};

class SingleCircle : public testing::TestWithParam<CircleCase> {};

// The fixtures hold no two crossings within 0.2 d of each other, so every
// crossing is traced and none is consumed. A point may be written twice: the
// way back may take the point that the end of the forward piece released.
TEST_P(SingleCircle, IsTracedOnceRoundThroughEveryCrossingInOrder) {
  const CircleCase& c = GetParam();
  const std::vector<Circle> circles{scaled(c.circle, c.d)};
  SectionGrid grid{.d = c.d, .first = -12, .last = 12, .z = 7.5f};
  auto points = level_of_circles(circles, grid);
  const auto expected = fixture_points(circles, grid);

  const auto out = trace_prepared(points, c.d);
  ASSERT_EQ(out.pieces().size(), 2u);
  EXPECT_TRUE(out.warnings().empty());
  EXPECT_TRUE(out.open_points().empty());
  const auto contours = contours_of(out.pieces());
  const TracedContour& contour = contours.front();
  EXPECT_EQ(contour.forward->direction, -contour.reverse->direction);
  EXPECT_TRUE(same(contour.forward->points.front(), contour.reverse->points.front()));

  const auto line = joined(contour);
  EXPECT_TRUE(same(line.front(), line.back()));
  for (const auto& p : expected) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_GE(occurrences(p, line), 1);
  }
  for (const auto& p : line) EXPECT_EQ(occurrences(p, expected), 1);
  EXPECT_LE(longest_step(line), longest_trace_step(c.d));
  EXPECT_LT(worst_offset(line, circles[0]), 1e-6);
  EXPECT_DOUBLE_EQ(std::round(winding(line, circles[0]) * 1e6) / 1e6,
                   expected_winding(circles[0], contour.forward->direction));
}

INSTANTIATE_TEST_SUITE_P(
    Circles, SingleCircle,
    testing::Values(CircleCase{{0.43, 0.34, 3.21, true}, 1.0f}, CircleCase{{0.37, 0.11, 3.63, true}, 1.0f},
                    CircleCase{{0.37, 0.11, 3.63, false}, 1.0f}, CircleCase{{0.43, 0.34, 3.21, false}, 2.5f},
                    CircleCase{{0.43, 0.34, 3.21, true}, 0.2f}, CircleCase{{0.37, 0.11, 3.63, true}, 12.0f}));

// Near the top of this circle a step along the x sections changes y by
// less than t, so the crossing of the line y = 4 between its ends is not
// inserted: it is the one crossing left over.
TEST(ContourTracer, LeavesTheCrossingOfANearlyLevelStep) {
  const std::vector<Circle> circles{{0.13, 0.11, 3.91, true}};
  const SectionGrid grid{.d = 1.0f, .first = -12, .last = 12};
  auto points = level_of_circles(circles, grid);
  const auto out = trace_prepared(points, grid.d);
  ASSERT_EQ(out.pieces().size(), 2u);
  const auto line = joined(contours_of(out.pieces()).front());
  std::vector<ContourPoint> missing;
  for (const auto& p : fixture_points(circles, grid)) {
    if (occurrences(p, line) == 0) missing.push_back(p);
  }
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].y, 4.0f);
  const int k = 3;  // a falling crossing of a section at constant y
  bool left_available = false;
  for (int i = 1; i <= points.list(k).count(); ++i) {
    const auto& p = points.at(k, i);
    if (p.x == missing[0].x && p.y == missing[0].y) left_available = p.available;
  }
  EXPECT_TRUE(left_available);
}

// Checks contours traced from several circles: each lies on one circle,
// closes, goes round once with the high ground on its right, and every
// crossing of its circle is traced or lies within the near distance of a
// traced one (it was consumed).
void expect_one_contour_per_circle(const std::vector<Circle>& circles, const SectionGrid& grid) {
  auto points = level_of_circles(circles, grid);
  const auto out = trace_prepared(points, grid.d);
  const auto contours = contours_of(out.pieces());
  ASSERT_EQ(contours.size(), circles.size());
  const TraceSpacing s = make_spacing(grid.d);
  std::vector<bool> seen(circles.size(), false);
  for (const auto& contour : contours) {
    const auto line = joined(contour);
    const int n = circle_of(line.front(), circles);
    ASSERT_GE(n, 0);
    SCOPED_TRACE(n);
    EXPECT_FALSE(seen[static_cast<std::size_t>(n)]);
    seen[static_cast<std::size_t>(n)] = true;
    for (const auto& p : line) EXPECT_EQ(circle_of(p, circles), n);
    EXPECT_TRUE(same(line.front(), line.back()));
    EXPECT_LE(longest_step(line), longest_trace_step(grid.d));
    EXPECT_EQ(std::round(winding(line, circles[static_cast<std::size_t>(n)]) * 1e6) / 1e6,
              expected_winding(circles[static_cast<std::size_t>(n)], contour.forward->direction));
    for (const auto& p : fixture_points({circles[static_cast<std::size_t>(n)]}, grid)) {
      if (occurrences(p, line) == 0) {
        EXPECT_LT(nearest(p, line), std::sqrt(ext{s.near}));
      }
    }
  }
}

TEST(ContourTracer, TracesBothContoursOfARing) {
  // A plateau between two circles: the outer one bounds a boss, the inner
  // one a pocket.
  expect_one_contour_per_circle({{0.21, 0.34, 5.45, true}, {0.21, 0.34, 2.6, false}},
                                SectionGrid{.d = 1.0f, .first = -8, .last = 8});
}

TEST(ContourTracer, KeepsTwoCirclesCloseTogetherApart) {
  for (const double gap : {0.8, 1.0, 1.35}) {
    SCOPED_TRACE(gap);
    expect_one_contour_per_circle({{0.3, 0.2, 3.1, true}, {0.3 + 6.2 + gap, 0.35, 3.1, true}},
                                  SectionGrid{.d = 1.0f, .first = -6, .last = 14});
  }
}

// Closer than about one section, the trace steps from one circle to the
// other along the x sections: the sections do not resolve the gap.
TEST(ContourTracer, BridgesCirclesCloserThanASection) {
  const std::vector<Circle> circles{{0.3, 0.2, 3.1, true}, {7.0, 0.35, 3.1, true}};
  auto points = level_of_circles(circles, SectionGrid{.d = 1.0f, .first = -6, .last = 14});
  const auto out = trace_prepared(points, 1.0f);
  bool bridged = false;
  for (const auto& piece : out.pieces()) {
    bool on[2] = {false, false};
    for (const auto& p : piece.points) {
      const int n = circle_of(p, circles);
      ASSERT_GE(n, 0);
      on[n] = true;
    }
    bridged = bridged || (on[0] && on[1]);
  }
  EXPECT_TRUE(bridged);
}

TEST(ContourTracer, WritesTheAttributesAndLevelOfTheCrossings) {
  const std::vector<Circle> circles{{0.43, 0.34, 3.21, true}};
  SectionGrid grid{.d = 1.0f, .first = -6, .last = 6, .z = -3.25f, .flank_slope = 1.0, .steep_tangent = 0.7};
  auto points = level_of_circles(circles, grid);
  const auto out = trace_prepared(points, grid.d);
  int steep = 0;
  int shallow = 0;
  for (const auto& piece : out.pieces()) {
    for (const auto& p : piece.points) {
      EXPECT_EQ(occurrences(p, fixture_points(circles, grid)), 1);
      (p.attribute == 1 ? steep : shallow) += 1;
    }
  }
  EXPECT_GT(steep, 0);
  EXPECT_GT(shallow, 0);
}

TEST(ContourTracer, LeavesAnEmptyLevelWithoutPieces) {
  LevelPoints points;
  LevelContours out;
  trace_level(points, make_spacing(1.0f), out);
  EXPECT_TRUE(out.pieces().empty());
}

// Lists given point by point: {list, x, y}.
struct Placed {
  int list;
  float x, y;
};

LevelPoints level_of(std::initializer_list<Placed> placed) {
  LevelPoints points;
  for (const auto& p : placed) points.list(p.list).append(p.x, p.y, 0.0f, 0);
  return points;
}

std::vector<std::pair<float, float>> xy(const ContourPiece& piece) {
  std::vector<std::pair<float, float>> v;
  for (const auto& p : piece.points) v.emplace_back(p.x, p.y);
  return v;
}

using XY = std::vector<std::pair<float, float>>;

TEST(ContourTracer, StartsOnTheXSectionsOnlyWithAPartnerOnAnotherSection) {
  auto own_section = level_of({{1, 0.0f, 0.0f}, {1, 0.005f, 0.5f}});
  LevelContours out;
  trace_level(own_section, make_spacing(1.0f), out);
  EXPECT_TRUE(out.pieces().empty());

  auto y_section = level_of({{3, 0.0f, 0.0f}, {3, 0.5f, 0.0f}});
  trace_level(y_section, make_spacing(1.0f), out);
  ASSERT_EQ(out.pieces().size(), 2u);
  EXPECT_EQ(xy(out.pieces()[0]), (XY{{0.0f, 0.0f}, {0.5f, 0.0f}}));
  EXPECT_EQ(out.pieces()[0].direction, 1);  // list 3, y not growing
}

// An open chain along one family: the way back from the start finds
// nothing, so it is the start alone; the release at its end falls on the
// forward trace's last index, and the start stays used.
TEST(ContourTracer, WayBackThatFindsNothingIsTheStartAlone) {
  auto points = level_of({{1, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {1, 2.0f, 0.0f}, {1, 3.0f, 0.0f}});
  LevelContours out;
  trace_level(points, make_spacing(1.0f), out);
  ASSERT_EQ(out.pieces().size(), 2u);
  EXPECT_EQ(xy(out.pieces()[0]), (XY{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(out.pieces()[0].direction, 1);
  EXPECT_EQ(out.pieces()[0].end, PieceEnd::no_perpendicular);
  EXPECT_EQ(xy(out.pieces()[1]), (XY{{0, 0}}));
  EXPECT_EQ(out.pieces()[1].direction, -1);
  EXPECT_FALSE(points.at(1, 1).available);
  EXPECT_TRUE(points.at(1, 4).available);
}

// The forward trace ends on list 4 at an index that list 1, the start's
// list, does not have; the way back finds nothing and its release must not
// reach past the end of list 1.
TEST(ContourTracer, WayBackWithForwardIndexPastStartListEnd) {
  auto points = level_of({{1, 0.0f, 0.0f},
                          {1, 1.0f, 0.5f},
                          {4, 50.0f, -5.0f},
                          {4, 50.0f, -4.0f},
                          {4, 50.0f, -3.0f},
                          {4, 2.0f, 1.5f}});
  for (int i = 1; i <= 3; ++i) points.at(4, i).available = false;
  LevelContours out;
  trace_level(points, make_spacing(1.0f), out);
  ASSERT_EQ(out.pieces().size(), 2u);
  EXPECT_EQ(xy(out.pieces()[0]), (XY{{0.0f, 0.0f}, {1.0f, 0.5f}, {2.0f, 1.5f}}));
  EXPECT_EQ(out.pieces()[0].end, PieceEnd::perpendicular_searched);
  EXPECT_EQ(xy(out.pieces()[1]), (XY{{0.0f, 0.0f}}));
  EXPECT_TRUE(points.at(4, 4).available);
  EXPECT_FALSE(points.at(1, 1).available);
}

TEST(ContourTracer, WarnsOfMoreThanTwoCrossingsInAStepAndWritesNone) {
  auto points = level_of({{1, 0.0f, 0.0f}, {1, 1.0f, 0.9f}, {4, 0.3f, 0.3f}, {4, 0.5f, 0.45f}, {4, 0.7f, 0.6f}});
  LevelContours out;
  ContourTracer tracer(points, make_spacing(1.0f), out);
  ASSERT_TRUE(tracer.startcont());
  EXPECT_EQ(out.warnings(), std::vector<std::string>{std::string(too_many_solutions_text)});
  EXPECT_EQ(xy(ContourPiece{out.open_points()}), (XY{{0.0f, 0.0f}, {1.0f, 0.9f}}));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(points.at(4, i).available);
  EXPECT_EQ(tracer.start_list(), 1);
  EXPECT_EQ(tracer.current_index(), 2);
  EXPECT_EQ(tracer.direction(), 1);
}

TEST(ContourTracer, StartWritesTheCrossingBetweenItsFirstTwoPoints) {
  // The start step rises by more than t, so the rising y crossing between
  // its ends comes between them.
  auto points = level_of({{1, 0.0f, 0.2f}, {1, 1.0f, 1.0f}, {4, 0.5f, 0.6f}});
  LevelContours out;
  ContourTracer tracer(points, make_spacing(1.0f), out);
  ASSERT_TRUE(tracer.startcont());
  EXPECT_EQ(xy(ContourPiece{out.open_points()}), (XY{{0.0f, 0.2f}, {0.5f, 0.6f}, {1.0f, 1.0f}}));
  EXPECT_FALSE(points.at(4, 1).available);
}

// The cell right of (0, 0.5) holds two falling y crossings, and the cell
// above (0.3, 0) two x crossings: every start is refused and left available.
// With one crossing of the cell used, the first start is taken.
TEST(ContourTracer, RefusedStartsAreAvailableAgain) {
  auto points = level_of({{1, 0.0f, 0.5f}, {1, 1.0f, 0.55f}, {3, 0.3f, 0.0f}, {3, 0.6f, 1.0f}});
  LevelContours out;
  ContourTracer tracer(points, make_spacing(1.0f), out);
  EXPECT_FALSE(tracer.startcont());
  for (int k : {1, 3}) {
    for (int i : {1, 2}) EXPECT_TRUE(points.at(k, i).available);
  }
  points.at(3, 2).available = false;
  ASSERT_TRUE(tracer.startcont());
  EXPECT_EQ(tracer.start_list(), 1);
  EXPECT_EQ(tracer.start_index(), 1);
}

}  // namespace
