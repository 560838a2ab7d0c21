/*
 * Runs the corner treatment on contours around a 10 by 10 box model and checks the files it
 * writes, then checks the two geometric routines alone on tables of four points. In the fixture, a
 * run opens the output files of its mode, calls corncont and closes them; the readers open the
 * same files again, so treat must come before any reading. The settings are fixture state that a
 * test alters before treating. A second run in one test calls reset_rediscr first.
 */
#include "programs/levelcorners/corner_treatment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelcorners/contour_test_support.h"
#include "programs/levelcorners/rediscretisation.h"
#include "programs/levelcorners/section_test_support.h"
#include "services/file_units.h"
#include "services/test_scratch_dir.h"

namespace levelcorners {
namespace {

using chain_files::PathRecord;
using chain_files::XyzRecord;
using testing::Contour;
using testing::contour_of;

constexpr float zc = 3.0f;

// The square [0, 10] by [0, 10] counter-clockwise from (5, 0), each
// corner cut by a segment from `cut` before it to `cut` after it.
Contour cut_square(double cut) {
  // With cut 0.5 the bottom side ends at (9.5, 0) and the right side begins at (10, 0.5), a
  // segment of length 0.707. Starting in mid-side at (5, 0) keeps all four cuts off the first and
  // last segments.
  const double a = cut, b = 10 - cut;
  return contour_of({{5, 0}, {b, 0}, {10, a}, {10, b}, {b, 10}, {a, 10}, {0, b}, {0, a}, {a, 0}, {5, 0}});
}

const PlanePoint box_corners[] = {{10, 0}, {10, 10}, {0, 10}, {0, 0}};

double gap(float x, float y, PlanePoint p) { return std::hypot(double{x} - p.x, double{y} - p.y); }

// The distance of (x, y) from the outline of the box.
double from_box(float x, float y) {
  // Takes the nearest of the four side lines, which have no ends here: (9.75, 0.25), the middle of
  // a 0.5 cut, gives 0.25, but (20, 10) gives 0.
  return std::min({std::fabs(x), std::fabs(x - 10.0f), std::fabs(y), std::fabs(y - 10.0f)});
}

class CornerTreatment : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the box is added with the model guard already in
  // place. A tolerance of 0.01 is below the 0.05 limit, so corners are searched unless a test
  // changes it.
  CornerTreatment() {
    reset_rediscr();
    testing::add_box(0, 0, 10, 10);
    settings.d = 1.0f;
    settings.s = 0.01f;
    settings.a = 0.17f;
    settings.kind = facets::move_kind::cut;
  }
  // Members are destroyed after this body, so the units are reset while the scratch directory
  // object still exists.
  ~CornerTreatment() override {
    services::reset_units();
    reset_rediscr();
  }

  // Treats the contour with the output files of its mode; returns the count.
  int treat(Contour c) {
    // The contour is passed by value because corncont moves vertices in place. Units of the mode
    // not in use stay 0.
    CornerUnits units;
    if (settings.mode3d != 0) {
      units.zone = open(zone_unit, "zone.res");
      units.t4 = open(t4_unit, "t4.res");
    } else {
      units.inf = open(inf_unit, "tslcon.inf");
    }
    const int count = corncont(settings, units, c.count(), c.x, c.y, zc);
    // All three unit numbers are closed whatever the mode, so the readers can open the files
    // again.
    for (const int unit : {zone_unit, t4_unit, inf_unit}) services::close_unit(unit);
    return count;
  }

  // The records of the treated contour file.
  std::vector<PathRecord> treated() const {
    std::vector<PathRecord> records;
    services::open_unit({.unit = inf_unit, .name = dir / "tslcon.inf", .disposition = services::Disposition::old_file,
                         .form = services::Form::unformatted});
    PathRecord r;
    while (chain_files::read_path_record(inf_unit, r) == services::IoStatus::ok) records.push_back(r);
    services::close_unit(inf_unit);
    return records;
  }
  // The points of the one contour written, checked for its frame.
  std::vector<PathRecord> treated_points() const {
    std::vector<PathRecord> records = treated();
    EXPECT_GE(records.size(), 2u);
    // ASSERT_ macros cannot be used in a function that returns a value, hence the early return;
    // front, back and the trimmed range need two records. Exactly two give an empty list of
    // points.
    if (records.size() < 2) return {};
    EXPECT_EQ(records.front(), chain_files::piece_header());
    EXPECT_EQ(records.back(), chain_files::piece_header());
    records = std::vector<PathRecord>(records.begin() + 1, records.end() - 1);
    for (const PathRecord& r : records) {
      EXPECT_EQ(r.z, zc);
      EXPECT_EQ(r.kind, facets::move_kind::cut);
      EXPECT_EQ(r.attribute, 1);
    }
    return records;
  }
  // Both 3-D files are read through zone_unit, which treat has closed by then.
  std::vector<XyzRecord> xyz(const char* name) const {
    std::vector<XyzRecord> records;
    services::open_unit({.unit = zone_unit, .name = dir / name, .disposition = services::Disposition::old_file,
                         .form = services::Form::unformatted});
    XyzRecord r;
    while (chain_files::read_xyz(zone_unit, r) == services::IoStatus::ok) records.push_back(r);
    services::close_unit(zone_unit);
    return records;
  }

  static double nearest(const std::vector<PathRecord>& points, PlanePoint p) {
    // An empty list yields 1e9, so a check for a small distance fails when nothing was written.
    double best = 1e9;
    for (const PathRecord& r : points) best = std::min(best, gap(r.x, r.y, p));
    return best;
  }

  CornerSettings settings;
  testing::SectionModelGuard model;
  services::testing_support::ScratchDir dir;

 private:
  int open(int unit, const char* name) const {
    // The file is opened as a new one, so the result of an earlier treat in the same test must go
    // first.
    std::filesystem::remove(dir / name);
    services::open_unit({.unit = unit, .name = dir / name, .disposition = services::Disposition::new_file,
                         .form = services::Form::unformatted});
    return unit;
  }
  static constexpr int zone_unit = 21, t4_unit = 22, inf_unit = 23;
};

TEST_F(CornerTreatment, SquareAroundABoxGetsItsCornersBack) {
  EXPECT_EQ(treat(cut_square(0.5)), 4);
  const std::vector<PathRecord> points = treated_points();
  ASSERT_GT(points.size(), 8u);
  EXPECT_EQ(points.front(), points.back());
  for (const PlanePoint& corner : box_corners) EXPECT_LT(nearest(points, corner), 0.01) << corner.x << ", " << corner.y;
  // A point left in the middle of a cut would be 0.25 off the box, far over this bound.
  for (const PathRecord& r : points) EXPECT_LT(from_box(r.x, r.y), 0.002) << r.x << ", " << r.y;
}

TEST_F(CornerTreatment, DirectionCode2WritesTheSamePointsReversed) {
  EXPECT_EQ(treat(cut_square(0.5)), 4);
  std::vector<PathRecord> forward = treated_points();
  settings.dircode = 2;
  reset_rediscr();
  EXPECT_EQ(treat(cut_square(0.5)), 4);
  std::reverse(forward.begin(), forward.end());
  EXPECT_EQ(treated_points(), forward);
}

TEST_F(CornerTreatment, CoarseToleranceSearchesNoCorner) {
  settings.s = 0.1f;
  EXPECT_EQ(treat(cut_square(0.5)), 0);
  const std::vector<PathRecord> points = treated_points();
  // The nearest points remain the ends of the cuts: (9.5, 0) and (10, 0.5) both lie 0.5 from (10,
  // 0).
  for (const PlanePoint& corner : box_corners) EXPECT_NEAR(nearest(points, corner), 0.5, 1e-6);
}

TEST_F(CornerTreatment, CutsTooShortOrTooLongAreNoCorners) {
  const struct {
    double cut;  // the cut segment is sqrt(2) times longer
    int corners;
  } cases[] = {{0.0007, 0}, {0.0008, 4}, {1.3, 4}, {1.35, 0}};
  // The cut lengths are about 0.00099, 0.00113, 1.838 and 1.909, so the cases bracket the shortest
  // and the longest segment accepted at spacing 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    reset_rediscr();
    EXPECT_EQ(treat(cut_square(c.cut)), c.corners);
  }
}

TEST_F(CornerTreatment, OpenContourHasNoCornerOnItsFirstOrLastSegment) {
  // The first segment looks like a cut of (0, 0) but has no side before it; only the segment from
  // (9.5, 0) to (10, 0.5) has a side at both ends.
  EXPECT_EQ(treat(contour_of({{0, 0.5}, {0.5, 0}, {9.5, 0}, {10, 0.5}, {10, 5}})), 1);
  const std::vector<PathRecord> points = treated_points();
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(gap(points.front().x, points.front().y, {0, 0.5f}), 0.0);
  EXPECT_EQ(gap(points.back().x, points.back().y, {10, 5}), 0.0);
  EXPECT_NEAR(nearest(points, {0, 0}), 0.5, 1e-6);
  EXPECT_LT(nearest(points, {10, 0}), 0.01);
}

TEST_F(CornerTreatment, ClosedContourWhoseLastSegmentIsACornerStillClosesOnItsLastPoint) {
  // The last segment, from (0, 0.5) to (0.5, 0), cuts the corner (0, 0). The side after it is the
  // contour's first segment, so the search has to wrap round.
  const Contour c = contour_of({{0.5, 0}, {9.5, 0}, {10, 0.5}, {10, 9.5}, {9.5, 10}, {0.5, 10}, {0, 9.5},
                                {0, 0.5}, {0.5, 0}});
  EXPECT_EQ(treat(c), 4);
  const std::vector<PathRecord> points = treated_points();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(gap(points.back().x, points.back().y, {0.5f, 0}), 0.0);
  EXPECT_EQ(points.front(), points.back());
  for (const PlanePoint& corner : box_corners) EXPECT_LT(nearest(points, corner), 0.01);
}

TEST_F(CornerTreatment, ContourWithinTwiceTheSpacingIsDropped) {
  // Twice the spacing is 12, more than the contour's extent of 10.
  settings.d = 6.0f;  // the box is 10 wide
  treat(cut_square(0.5));
  // Read without treated_points, because a dropped contour has no framing headers either.
  EXPECT_TRUE(treated().empty());
}

TEST_F(CornerTreatment, ContourBeyondTheOutputLimitIsWrittenAsItStands) {
  // 10001 points along the bottom before the first corner.
  Contour c;
  // The last of these points is 0.5 + 0.0009 * 10000 = 9.5, the start of the first cut. By then
  // the 9950 output points allowed are used up.
  for (int k = 0; k <= 10000; ++k) c.push(0.5 + 0.0009 * k, 0.0);
  const Contour rest = cut_square(0.5);
  // Indices 2 to 8 run from (10, 0.5) to (0.5, 0), which closes the contour on its own first
  // point.
  for (int k = 2; k < rest.count() - 1; ++k) c.push(rest.x[static_cast<std::size_t>(k)], rest.y[static_cast<std::size_t>(k)]);
  EXPECT_EQ(treat(c), 0);
  const std::vector<PathRecord> points = treated_points();
  for (const PlanePoint& corner : box_corners) EXPECT_GT(nearest(points, corner), 0.3);
}

TEST_F(CornerTreatment, ThreeDimensionalModeWritesTheLoopsAndTheSharpVertices) {
  settings.mode3d = 1;
  // Sharp at (10, 0) and (0, 0), cut at the two top corners; a right turn
  // at (6, 0.5) and a left turn at (5, 0) before it.
  const Contour c = contour_of({{5, 0}, {6, 0.5}, {10, 0}, {10, 5}, {10, 9.5}, {9.5, 10}, {5, 10}, {0.5, 10},
                                {0, 9.5}, {0, 5}, {0, 0}, {5, 0}});
  // The vertices (10, 5) and (0, 5) separate the sharp vertices from the cuts; without them (10,
  // 0) and (0, 0) would be neighbours of a corner and be left out.
  EXPECT_EQ(treat(c), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "tslcon.inf"));

  const std::vector<XyzRecord> zone = xyz("zone.res");
  std::vector<std::vector<XyzRecord>> loops;
  for (const XyzRecord& r : zone) {
    // A separator precedes each loop, so a point met before the first one fails the test.
    if (r.is_separator()) {
      loops.emplace_back();
      continue;
    }
    ASSERT_FALSE(loops.empty());
    EXPECT_EQ(r.z, zc);
    loops.back().push_back(r);
  }
  ASSERT_EQ(loops.size(), 2u);
  const PlanePoint top[] = {{10, 10}, {0, 10}};
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_GE(loops[k].size(), 3u);
    double best = 1e9;
    for (const XyzRecord& r : loops[k]) best = std::min(best, gap(r.x, r.y, top[k]));
    EXPECT_LT(best, 0.01) << k;
  }

  // The turn at (5, 0) is atan(0.5) = 0.46, above the least turn 0.17. The point is listed once
  // although it both opens and closes the contour, and the right turn at (6, 0.5) is absent.
  EXPECT_EQ(xyz("t4.res"), (std::vector<XyzRecord>{{5, 0, zc}, {10, 0, zc}, {0, 0, zc}}));
}

TEST_F(CornerTreatment, VerticesNextToACornerAreNoSharpVertices) {
  settings.mode3d = 1;
  settings.a = 0.5f;  // the turn at (5, 0) is 0.46
  const Contour c = contour_of({{5, 0}, {6, 0.5}, {10, 0}, {10, 9.5}, {9.5, 10}, {0, 10}, {0, 0}, {5, 0}});
  EXPECT_EQ(treat(c), 1);
  // (10, 0) and (0, 10) are the corner's neighbours; (0, 0) remains.
  EXPECT_EQ(xyz("t4.res"), (std::vector<XyzRecord>{{0, 0, zc}}));
}

TEST(CornerTest, ShortSegmentBetweenTwoLeftTurnsCutsACorner) {
  const struct {
    const char* name;
    PlanePoint p0, p1, p2, p3;
    bool corner;
  } cases[] = {
      {"cut square corner", {5, 0}, {9.5, 0}, {10, 0.5}, {10, 5}, true},
      {"right turns", {10, 5}, {10, 0.5}, {9.5, 0}, {5, 0}, false},
      {"a turn below the least", {5, 0}, {9.5, 0}, {10, 0.5f}, {14.5f, 5.02f}, false},
      {"parallel sides", {0, 5}, {0, 0}, {1, 0}, {1, 5}, false},
      {"sides meeting between P0 and P1", {0, 0}, {4, 0}, {4.5f, 0.5f}, {1.5f, -0.1f}, false},
  };
  // In the third case the second turn is only about 0.002, below 0.035. In the last, the line
  // through P2 and P3 meets y = 0 at x = 2, short of P1 at x = 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(iscorner(c.p0, c.p1, c.p2, c.p3, 0.25f, 0.035f), c.corner);
  }
}

TEST(CornerTest, EndsAreBalancedAboutTheMeetingOfTheSides) {
  const struct {
    const char* name;
    PlanePoint p0, p1, p2, p3, q1, q2;
  } cases[] = {
      {"second end nearer", {0, 10}, {0, 1}, {0.5f, 0}, {10, 0}, {0, 1}, {1, 0}},
      {"first end nearer", {0, 10}, {0, 0.5f}, {1, 0}, {10, 0}, {0, 1}, {1, 0}},
      {"move limited by a short side", {0, 10}, {0, 1}, {0.2f, 0}, {0.7f, 0}, {0, 1}, {0.6f, 0}},
      {"parallel sides", {0, 5}, {0, 0}, {1, 0}, {1, 5}, {0, 0}, {1, 0}},
  };
  // The sides meet at (0, 0) in the first three cases, and the nearer end moves out to the farther
  // one's distance, 1. In the third, P2 would have to move 0.8 along a side only 0.5 long, so it
  // stops at 0.6, before P3. Parallel sides leave both ends unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanePoint q1, q2;
    cornadj(1.0f, c.p0, c.p1, c.p2, c.p3, q1, q2);
    EXPECT_NEAR(q1.x, c.q1.x, 1e-6);
    EXPECT_NEAR(q1.y, c.q1.y, 1e-6);
    EXPECT_NEAR(q2.x, c.q2.x, 1e-6);
    EXPECT_NEAR(q2.y, c.q2.y, 1e-6);
  }
}

}  // namespace
}  // namespace levelcorners
