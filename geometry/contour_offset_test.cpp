/*
 * Runs contour lists through cur11s, and single contours through offcont, and checks the loops,
 * the point count and the status that come back. Simple squares are compared point by point;
 * curved or rounded results are measured instead, by their distance from the source contours and
 * by the sign and size of their area. Further tests cover vanishing, open and oversized contours,
 * the trimming of several offsets against each other, and the profiles under which a failure stops
 * the run. The direction of a contour matters throughout: counter-clockwise ones shrink and
 * clockwise ones grow.
 */
#include "geometry/contour_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/contour_test_support.h"
#include "geometry/marker.h"
#include "services/io_test_support.h"
#include "services/library_profile.h"
#include "services/program_stop.h"

namespace geometry {
namespace {

using services::ContourOffsetForm;
using testing::P2;
using testing::PointList;
using testing::marker_point;

// The counts start at -1, a value that neither a point count nor an offset_status takes, so an
// output left unwritten shows up in the checks.
struct Offset {
  PointList out;
  int m = -1;
  int ier = -1;
};

// The list of contours, each followed by a marker.
PointList listed(std::initializer_list<PointList> contours) {
  PointList in;
  for (const PointList& c : contours) {
    in.add(c);
    // cur11s works on a contour only when it reaches the marker behind it; without this the last
    // contour would be ignored.
    in.mark();
  }
  return in;
}

// The size checks here hold for failed and empty results too, so each test that goes through this
// helper also checks that m agrees with the lists.
Offset offset(float d, const PointList& in) {
  Offset r;
  cur11s(d, in.n(), in.x, in.y, r.m, r.out.x, r.out.y, r.ier);
  EXPECT_EQ(r.m, r.out.n());
  EXPECT_EQ(r.out.y.size(), r.out.x.size());
  return r;
}

TEST(ContourOffset, SquareMovesInwardAsOneLoopWithoutMarker) {
  const Offset r = offset(1.0f, listed({testing::rectangle(0, 0, 10, 10, true)}));
  EXPECT_EQ(r.ier, offset_status::ok);
  EXPECT_EQ(r.out.points(), (std::vector<P2>{{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}));
}

// The second round puts a large square first, whose offset succeeds, to show that the later 1 by 1
// square still discards it. Vanishing is not a failure, so the status stays ok.
TEST(ContourOffset, ContourTooSmallForTheDistanceVanishes) {
  for (const PointList& extra : {PointList{}, testing::rectangle(20, 0, 40, 20, true)}) {
    SCOPED_TRACE(extra.n());
    // A counter-clockwise contour that vanishes empties the whole result.
    PointList in = listed({testing::rectangle(0, 0, 1, 1, true)});
    if (extra.n() > 0) in = listed({extra, testing::rectangle(0, 0, 1, 1, true)});
    const Offset r = offset(1.0f, in);
    EXPECT_EQ(r.ier, offset_status::ok);
    EXPECT_EQ(r.m, 0);
  }
}

// The contour starts at (0, gap) and ends at (0, 0), so gap is exactly the distance between its
// ends. The limit itself, 0.2, already counts as open; a smaller gap above 0 is closed by
// repeating the first point.
TEST(ContourOffset, NearlyClosedContourIsClosedOpenOneRefused) {
  const struct {
    float gap;
    int ier;
  } cases[] = {{0.0f, offset_status::ok}, {0.1f, offset_status::ok}, {0.19f, offset_status::ok},
               {0.2f, offset_status::open_contour}, {3.0f, offset_status::open_contour}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    const Offset r = offset(1.0f, listed({{{0, c.gap}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}));
    EXPECT_EQ(r.ier, c.ier);
    if (c.ier == offset_status::ok) {
      ASSERT_GT(r.m, 0);
      EXPECT_EQ(r.out.at(1), r.out.at(r.m));
    } else {
      EXPECT_EQ(r.m, 0);
    }
  }
}

// The repeated points are dropped as the contour is read. The three trailing points are far from
// closed, so a pass that did treat them as a contour would report open_contour instead of ok.
TEST(ContourOffset, PointsAfterTheLastMarkerAndRepeatedPointsAreIgnored) {
  PointList in{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}, {0, 0}};
  in.mark();
  in.add({{50, 50}, {60, 50}, {70, 90}});
  const Offset r = offset(1.0f, in);
  EXPECT_EQ(r.ier, offset_status::ok);
  EXPECT_EQ(r.out.points(), (std::vector<P2>{{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}));
}

// Every point of the result and every midpoint of its segments lies at
// distance d from the contours: the corners that open up are arcs about
// the contour's vertices whose chords fall short by 0.01, a little more
// where an arc point within 0.01 of the arc's start was left out.
void expect_at_distance(const Offset& r, float d, const std::vector<PointList>& contours) {
  for (const PointList& loop : r.out.loops()) {
    // An ASSERT in a helper leaves only the helper, so the calling test goes on with its remaining
    // checks.
    ASSERT_GE(loop.n(), 4);
    EXPECT_EQ(loop.at(1), loop.at(loop.n()));
    for (int i = 1; i < loop.n(); ++i) {
      const P2 a = loop.at(i), b = loop.at(i + 1);
      SCOPED_TRACE(::testing::Message() << a << " " << b);
      EXPECT_NEAR(testing::distance_from(a.x, a.y, contours), d, 2e-4);
      const double mid = testing::distance_from((double{a.x} + b.x) / 2, (double{a.y} + b.y) / 2, contours);
      EXPECT_LE(mid, d + 2e-4);
      EXPECT_GE(mid, d - 0.0115);
    }
  }
}

// The notch is 2 wide and its arms are 4 wide. Inward by 1.5 leaves the arms 1 wide, and outward
// by 0.8 leaves a gap of 0.4 in the notch, so both results stay a single loop. A distance of 2 or
// more inward, or 1 or more outward, would close these passages and change the shape being tested.
TEST(ContourOffset, OffsetLiesAtTheDistanceAndKeepsTheDirection) {
  const PointList notch{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}};
  const struct {
    const char* name;
    PointList contour;
    float d;
    bool ccw;
  } cases[] = {
      {"square inward", testing::rectangle(0, 0, 10, 10, true), 2.5f, true},
      {"square outward", testing::rectangle(0, 0, 10, 10, false), 1.0f, false},
      {"circle inward", testing::circle(0, 0, 10, 100, true), 2.0f, true},
      {"circle outward", testing::circle(0, 0, 10, 100, false), 3.0f, false},
      {"notch inward", notch, 1.5f, true},
      {"notch outward", testing::reversed(notch), 0.8f, false},
      {"triangle outward", {{0, 0}, {0, 8}, {12, 0}, {0, 0}}, 0.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Offset r = offset(c.d, listed({c.contour}));
    EXPECT_EQ(r.ier, offset_status::ok);
    // Without this check an empty result would pass expect_at_distance, whose loop would have
    // nothing to visit.
    ASSERT_EQ(r.out.loops().size(), 1u);
    expect_at_distance(r, c.d, {c.contour});
    EXPECT_EQ(testing::signed_area(r.out) > 0, c.ccw);
    // Inward the result is smaller, outward larger.
    EXPECT_EQ(std::fabs(testing::signed_area(r.out)) < std::fabs(testing::signed_area(c.contour)), c.ccw);
  }
}

// At radius 1 a chord that turns by 2 acos(0.99) deviates from its arc by 1 - cos(acos(0.99)) =
// 0.01. A quarter turn holds about 5.5 such steps, so four corners give between 4 * 5 = 20 and 4 *
// 6 = 24 points.
TEST(ContourOffset, ClockwiseCornersBecomeArcsOfTheChordTolerance) {
  const Offset r = offset(1.0f, listed({testing::rectangle(0, 0, 10, 10, false)}));
  ASSERT_EQ(r.ier, offset_status::ok);
  // Each corner arc turns a quarter circle in steps of 2 acos(0.99),
  // about 0.2838 rad, on a grid of angles that starts at a full turn: five
  // or six points of it fall inside each corner.
  const double step = 2.0 * std::acos(0.99);
  int arc_points = 0;
  for (int i = 1; i < r.m; ++i) {
    const P2 p = r.out.at(i), q = r.out.at(i + 1);
    if ((p.x < 0 || p.x > 10) && (p.y < 0 || p.y > 10)) ++arc_points;
    const double corner_x = p.x < 5 ? 0.0 : 10.0, corner_y = p.y < 5 ? 0.0 : 10.0;
    // atan2 jumps by a full turn where an arc meets the negative x direction from its corner. The
    // remainder folds the difference back: from -3.0 to 3.1 is 6.1 as it stands, but about -0.18
    // after folding.
    const double turn = std::fabs(std::remainder(std::atan2(q.y - corner_y, q.x - corner_x) -
                                                     std::atan2(p.y - corner_y, p.x - corner_x),
                                                 2 * M_PI));
    // The straight sides of the offset are axis-parallel and turn by far more than one step as
    // seen from a corner, so only oblique segments, the arc chords, are held to the limit.
    if (p.x != q.x && p.y != q.y) {
      EXPECT_LE(turn, step + 1e-5);
    }
  }
  EXPECT_GE(arc_points, 20);
  EXPECT_LE(arc_points, 24);
}

// The outline shrinks to 1..19 and the island grows to 7..13, so they never touch and trimming
// keeps both. The negative area shows that the island is still clockwise.
TEST(ContourOffset, IslandGrowsInsideTheShrunkenOutline) {
  const PointList outer = testing::rectangle(0, 0, 20, 20, true);
  const PointList island = testing::rectangle(8, 8, 12, 12, false);
  const Offset r = offset(1.0f, listed({outer, island}));
  EXPECT_EQ(r.ier, offset_status::ok);
  const auto loops = r.out.loops();
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0].points(), (std::vector<P2>{{1, 1}, {19, 1}, {19, 19}, {1, 19}, {1, 1}}));
  EXPECT_LT(testing::signed_area(loops[1]), 0.0);
  // More than one loop: each is followed by a marker.
  EXPECT_EQ(r.out.at(loops[0].n() + 1), marker_point);
  EXPECT_EQ(r.out.at(r.m), marker_point);
  expect_at_distance(r, 1.0f, {outer, island});
}

// The offsets are the squares 1..9 and 6..14, which cross at (9, 6) and (6, 9); the stretches
// inside the other square are cut away. One loop remains, yet it carries a marker because two
// pieces went through the trimming.
TEST(ContourOffset, OverlappingOffsetsAreTrimmedIntoTheirOutline) {
  const Offset r =
      offset(1.0f, listed({testing::rectangle(0, 0, 10, 10, true), testing::rectangle(5, 5, 15, 15, true)}));
  EXPECT_EQ(r.ier, offset_status::ok);
  EXPECT_EQ(r.out.points(), (std::vector<P2>{{1, 1}, {9, 1}, {9, 6}, {14, 6}, {14, 14}, {6, 14}, {6, 9}, {1, 9},
                                             {1, 1}, marker_point}));
}

// The island's offset spans x from 29 to 35, while the outline's ends at 9. The loop that is left
// still has its marker, since two pieces were trimmed.
TEST(ContourOffset, IslandBeyondTheOutlineIsDropped) {
  // The island's offset lies wholly outside the outline's: nothing holds it.
  const Offset r =
      offset(1.0f, listed({testing::rectangle(0, 0, 10, 10, true), testing::rectangle(30, 0, 34, 4, false)}));
  EXPECT_EQ(r.ier, offset_status::ok);
  EXPECT_EQ(r.out.points(), (std::vector<P2>{{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, marker_point}));
}

// offcont returns at once for such a distance, so no pieces are collected and cur11s hands back an
// empty result with status ok.
TEST(ContourOffset, NoDistanceGivesNoResult) {
  for (const float d : {0.0f, -1.0f}) {
    const Offset r = offset(d, listed({testing::rectangle(0, 0, 10, 10, false)}));
    EXPECT_EQ(r.ier, offset_status::ok);
    EXPECT_EQ(r.m, 0);
  }
}

// The outputs hold arbitrary values beforehand, so a write by offcont before its early return
// would be noticed. A caller must therefore initialise them itself, as cur11s does with its count
// and status.
TEST(ContourOffset, SingleContourOffsetWithoutDistanceLeavesTheOutputAlone) {
  PointList c = testing::rectangle(0, 0, 10, 10, true);
  int n = c.n();
  std::vector<float> xo{7.0f}, yo{8.0f};
  int m = 1, ier = 5;
  offcont(1, 0.0f, n, c.x, c.y, m, xo, yo, ier);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(ier, 5);
  EXPECT_EQ(xo, std::vector<float>{7.0f});
  EXPECT_EQ(yo, std::vector<float>{8.0f});
}

TEST(ContourOffset, SingleContourOffsetEndsEachLoopWithAMarker) {
  PointList c = testing::rectangle(0, 0, 10, 10, true);
  int n = c.n();
  PointList out;
  int m = 0, ier = -1;
  offcont(1, 1.0f, n, c.x, c.y, m, out.x, out.y, ier);
  EXPECT_EQ(ier, offset_status::ok);
  // The closing repeats the output's own closing point; cur11s drops the copy.
  EXPECT_EQ(out.points(), (std::vector<P2>{{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, {1, 1}, marker_point}));
}

TEST(ContourOffset, SideRuleKeepsTheAskedSide) {
  // A clockwise square offset to its left grows; kept inside, nothing is left.
  const struct {
    int dir;
    bool empty;
  } cases[] = {{-1, false}, {0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    // Built anew for each side, because offcont takes the contour by reference and may overwrite
    // it with a reduced one.
    PointList square = testing::rectangle(0, 0, 10, 10, false);
    int n = square.n();
    PointList out;
    int m = -1, ier = -1;
    offcont(c.dir, 1.0f, n, square.x, square.y, m, out.x, out.y, ier);
    EXPECT_EQ(ier, offset_status::ok);
    EXPECT_EQ(m == 0, c.empty);
  }
}

// A clockwise contour of 10000 segments has more raw offset points than
// the raw offset holds.
PointList too_fine_for_the_raw_offset() { return testing::circle(0, 0, 1000, 10000, false); }

// The failing contour is clockwise on purpose: a counter-clockwise one with no points would end
// the pass as vanished, and the square after it would never be offset. cur11s replaces the status
// only while it is still ok.
TEST(ContourOffset, FailedContourKeepsItsStatusWhenALaterOneSucceeds) {
  const Offset r = offset(1.0f, listed({too_fine_for_the_raw_offset(), testing::rectangle(0, 0, 10, 10, true)}));
  EXPECT_EQ(r.ier, offset_status::capacity);
}

// Neighbouring points differ, so none is dropped and the contour reaches exactly 20000 points; the
// extra one is the marker. Its ends, (0, 0) and (0, 1), are also too far apart, so the result
// depends on the capacity being checked before the gap.
TEST(ContourOffset, FullContourIsRefused) {
  PointList in;
  for (int i = 0; i < offset_contour_points / 2; ++i) in.add(P2{static_cast<float>(i), 0.0f});
  for (int i = offset_contour_points / 2 - 1; i >= 0; --i) in.add(P2{static_cast<float>(i), 1.0f});
  in.mark();
  ASSERT_EQ(in.n(), offset_contour_points + 1);
  EXPECT_EQ(offset(0.25f, in).ier, offset_status::capacity);
}

// Under the stopping forms each failure writes its form's message and
// stops the run.
TEST(ContourOffset, StoppingFormsStopWithTheirMessage) {
  // The ends lie 1 apart, well beyond the closing limit of 0.2.
  const PointList open{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}};
  const struct {
    ContourOffsetForm form;
    PointList in;
    const char* text;
  } cases[] = {
      {ContourOffsetForm::levelorder, listed({open}), "no closing contour !!"},
      {ContourOffsetForm::early, listed({open}), "no closing contour"},
      {ContourOffsetForm::levelorder, listed({too_fine_for_the_raw_offset()}), "mb > 20000"},
      {ContourOffsetForm::early, listed({too_fine_for_the_raw_offset()}), "mb > 20000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const testing::ProfileGuard profile(testing::offset_profile(c.form));
    services::testing::ConsoleCapture console;
    Offset r;
    EXPECT_THROW(cur11s(1.0f, c.in.n(), c.in.x, c.in.y, r.m, r.out.x, r.out.y, r.ier), services::RunStop);
    EXPECT_EQ(console.bytes(), std::string(c.text) + "\nStop - Program terminated.\n");
  }
}

TEST(ContourOffset, StoppingFormsOffsetLikeTheStatusForm) {
  const PointList in = listed({testing::rectangle(0, 0, 20, 20, true), testing::rectangle(8, 8, 12, 12, false)});
  // Computed before a stopping profile is set, so it serves as the reference for both forms.
  const Offset current = offset(1.0f, in);
  for (const ContourOffsetForm form : {ContourOffsetForm::levelorder, ContourOffsetForm::early}) {
    const testing::ProfileGuard profile(testing::offset_profile(form));
    const Offset r = offset(1.0f, in);
    EXPECT_EQ(r.ier, offset_status::ok);
    EXPECT_EQ(r.out.points(), current.out.points());
  }
}

}  // namespace
}  // namespace geometry
