/*
 * Checks the cut of a prepared model at one level, from single edges and circles up to whole
 * patches, tubes and flat contours. The fixture fills the shared model tables directly; its
 * helpers add elements, cut runs intzcut on a square window, and the tests read the segments and
 * arcs from the shared section result. Patches have to be added before tubes, because the patch
 * helper counts every element present as a patch. Tests that sweep a tube fill the sine and cosine
 * tables first.
 */
#include "programs/levelcorners/model_zsection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <vector>

#include "programs/levelcorners/section_result.h"
#include "programs/levelcorners/section_test_support.h"
#include "programs/levelcorners/tube_section.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"

namespace levelcorners {
namespace {

// A prepared model built in memory: small tables, no scratch files.
class ZSection : public ::testing::Test {
 protected:
  // The grid tables are used from index 1, so 6001 entries make index 6000, the capacity, valid.
  // Indices from 5000 on are the work area for patches that are not preloaded.
  ZSection() {
    reset_model_section();
    reset_section_result();
    ModelSection& m = model_section();
    m.limits.grid_preload = 5000;
    m.limits.grid_capacity = 6000;
    m.px.assign(6001, 0.0f);
    m.py.assign(6001, 0.0f);
    m.pz.assign(6001, 0.0f);
  }
  // Model and result are shared by the whole program, so they are reset here too and nothing
  // reaches the next test.
  ~ZSection() override {
    reset_model_section();
    reset_section_result();
  }

  // A patch of nu by nv points at x = x0 + i h, y = y0 + j h, z = f(x, y).
  static GridPatch patch(int nu, int nv, float x0, float y0, float h, const std::function<double(double, double)>& f) {
    // The patch takes its first index before the loop advances grid_loaded: with 30 points loaded,
    // it starts at 31.
    ModelSection& m = model_section();
    GridPatch p{.xmin = x0, .xmax = x0 + h * static_cast<float>(nu - 1), .ymin = y0,
                .ymax = y0 + h * static_cast<float>(nv - 1), .nu = nu, .nv = nv, .first = m.grid_loaded + 1,
                .zmin = 1e9f, .zmax = -1e9f};
    // The x index runs fastest, so point (i, j) lies at first + j nu + i.
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        const auto k = static_cast<std::size_t>(++m.grid_loaded);
        m.px[k] = x0 + h * static_cast<float>(i);
        m.py[k] = y0 + h * static_cast<float>(j);
        m.pz[k] = static_cast<float>(f(m.px[k], m.py[k]));
        // The range comes from the stored floats, not the doubles of f, so a cut exactly at zmax
        // passes the range test.
        p.zmin = std::min(p.zmin, m.pz[k]);
        p.zmax = std::max(p.zmax, m.pz[k]);
      }
    // The element list takes a copy, so the patch is added only once its Z range is complete.
    m.elements.emplace_back(p);
    m.npatch = m.nelem = static_cast<int>(m.elements.size());
    return p;
  }

  static void tube(const std::vector<Point3>& points, std::int32_t kind, float rt) {
    testing::add_curve_tube(points, kind, rt);
  }
  static void flat(const std::vector<std::vector<Point3>>& runs) { testing::add_flat_contour(runs); }

  // The angles run from 0 to pi with both ends included, so nang must be at least 2; 7 gives steps
  // of 30 degrees.
  static void angles(int nang) {
    ModelSection& m = model_section();
    for (int i = 0; i < nang; ++i) {
      const double a = M_PI * i / (nang - 1);
      m.sin.push_back(static_cast<float>(std::sin(a)));
      m.cos.push_back(static_cast<float>(std::cos(a)));
    }
  }

  // The bounds lo and hi serve for x and y alike. The arc count is checked here, so only the
  // segment count is returned.
  static int cut(float z, float lo = -50, float hi = 50) {
    int nseg = 0, narc = 0;
    intzcut(z, lo, hi, lo, hi, nseg, narc);
    EXPECT_EQ(narc, static_cast<int>(section_result().arcs.size()));
    return nseg;
  }
  static const std::vector<SectionSegment>& segments() { return section_result().segments; }
  static const std::vector<SectionArc>& arcs() { return section_result().arcs; }
};

// Level 1.25 on z = 0.5 x lies at x = 2.5, between the columns with z 1.0 and 1.5. Five rows of
// points make four rows of cells, each giving one segment of length 1.
TEST_F(ZSection, PlanePatchIsCutAlongItsLevelLine) {
  patch(6, 5, 0, 0, 1, [](double x, double y) { return 0.5 * x + 0.0 * y; });
  EXPECT_EQ(cut(1.25f), 4);
  for (const SectionSegment& s : segments()) {
    EXPECT_FLOAT_EQ(s.x1, 2.5f);
    EXPECT_FLOAT_EQ(s.x2, 2.5f);
    EXPECT_FLOAT_EQ(std::abs(s.y2 - s.y1), 1.0f);
    EXPECT_EQ(s.kind, 0);
  }
}

// The level circle has radius sqrt(9 - 6.25), about 1.658, and so closes inside the patch, which
// reaches 2 each way. At the patch corners the root is still real, as x x + y y is 8 there, below
// 9.
TEST_F(ZSection, SpherePatchPointsLieOnTheLevelCircle) {
  const double r = 3.0;
  patch(41, 41, -2, -2, 0.1f, [r](double x, double y) { return std::sqrt(r * r - x * x - y * y); });
  const float z = 2.5f;
  ASSERT_GT(cut(z), 20);
  const double rc = std::sqrt(r * r - double{z} * z);
  for (const SectionSegment& s : segments()) {
    EXPECT_NEAR(std::hypot(s.x1, s.y1), rc, 0.005);
    EXPECT_NEAR(std::hypot(s.x2, s.y2), rc, 0.005);
  }
}

TEST_F(ZSection, PatchOutsideItsZRangeGivesNothingAndItsEndsAreCut) {
  patch(3, 3, 0, 0, 1, [](double x, double) { return 1.0 + x; });  // z from 1 to 3
  EXPECT_EQ(cut(0.5f), 0);
  EXPECT_EQ(cut(3.5f), 0);
  // The columns have z 1, 2 and 3. At level 3 the two cells between 2 and 3 still have corners on
  // both sides, so each gives a segment.
  EXPECT_EQ(cut(3.0f), 2);  // zmax: the highest corners count as above
  EXPECT_EQ(cut(2.0f, 10, 20), 0);  // outside the window
}

TEST_F(ZSection, CornersAtTheLevelCountAsAbove) {
  // c1, c2 below; c3, c4 exactly at the level.
  patch(2, 2, 0, 0, 1, [](double, double y) { return y; });
  EXPECT_EQ(cut(1.0f), 1);
  const SectionSegment& s = segments()[0];
  // On c2c3 (x = 1) then c4c1 (x = 0), near the top edge.
  EXPECT_FLOAT_EQ(s.x1, 1.0f);
  EXPECT_FLOAT_EQ(s.x2, 0.0f);
  // A corner on the level is moved 0.001 above it, so the edge from 0 to 1.001 is crossed at 1 /
  // 1.001, about 0.999, and not at its end.
  EXPECT_NEAR(s.y1, 1.0 / 1.001, 1e-6);
  EXPECT_NEAR(s.y2, 1.0 / 1.001, 1e-6);
}

// The corners (1, 0) and (0, 1) are at 0 and the other two at 1, so all four edges are crossed at
// their midpoints. The pairing cuts off the two low corners and leaves the high ones joined.
TEST_F(ZSection, SaddleCellIsJoinedInPairsInEdgeOrder) {
  patch(2, 2, 0, 0, 1, [](double x, double y) { return (x + y == 1.0) ? 0.0 : 1.0; });
  EXPECT_EQ(cut(0.5f), 2);
  // c1c2 with c2c3, then c3c4 with c4c1.
  EXPECT_FLOAT_EQ(segments()[0].x1, 0.5f);
  EXPECT_FLOAT_EQ(segments()[0].y1, 0.0f);
  EXPECT_FLOAT_EQ(segments()[0].x2, 1.0f);
  EXPECT_FLOAT_EQ(segments()[0].y2, 0.5f);
  EXPECT_FLOAT_EQ(segments()[1].x1, 0.5f);
  EXPECT_FLOAT_EQ(segments()[1].y1, 1.0f);
}

TEST_F(ZSection, PatchNotPreloadedIsReadIntoTheWorkArea) {
  // A 2 by 2 patch, z = x, at records 3 to 6 of the point file.
  const std::string path = ::testing::TempDir() + "zsection_tsl2.tmp";
  ModelSection& m = model_section();
  m.tsl2_unit = services::freeunit();
  // A record is one point: three floats of four bytes make the length of 12.
  services::open_unit({.unit = m.tsl2_unit, .name = path, .disposition = services::Disposition::unknown,
                       .form = services::Form::unformatted, .access = services::Access::direct,
                       .record_length = 12});
  const Point3 points[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}};
  for (int k = 0; k < 4; ++k) services::write_direct(m.tsl2_unit, 3 + k, {points[k].x, points[k].y, points[k].z});
  // Setting first to grid_preload marks the patch as not loaded, so the four points are read to
  // indices 5000 to 5003 before the cut.
  m.elements.emplace_back(GridPatch{.xmin = 0, .xmax = 1, .ymin = 0, .ymax = 1, .nu = 2, .nv = 2,
                                    .first = m.limits.grid_preload, .zmin = 0, .zmax = 1, .tsl2_record = 3});
  m.npatch = m.nelem = 1;
  EXPECT_EQ(cut(0.25f), 1);
  EXPECT_FLOAT_EQ(segments()[0].x1, 0.25f);
  EXPECT_FLOAT_EQ(segments()[0].x2, 0.25f);
  reset_model_section();
  unlink(path.c_str());
}

// 40 by 40 points from index 5000 would end at 6599, beyond the capacity of 6000. The run stops
// before any point is read, so the test needs no point file.
TEST_F(ZSection, PatchNotPreloadedMustFitTheWorkArea) {
  ModelSection& m = model_section();
  m.elements.emplace_back(GridPatch{.xmin = 0, .xmax = 1, .ymin = 0, .ymax = 1, .nu = 40, .nv = 40,
                                    .first = m.limits.grid_preload, .zmin = 0, .zmax = 1});
  m.npatch = m.nelem = 1;
  services::testing::ConsoleCapture console;
  EXPECT_THROW(cut(0.5f), services::RunStop);
}

TEST_F(ZSection, EmptyModelGivesNoSection) {
  // The counts start at 7 to show that they are set to 0 and not merely left alone.
  int nseg = 7, narc = 7;
  intzcut(1.0f, 0, 1, 0, 1, nseg, narc);
  EXPECT_EQ(nseg, 0);
  EXPECT_EQ(narc, 0);
}

TEST_F(ZSection, FlatRunsAreJoinedByTheirCrossings) {
  // Twice: run order. Four times: by increasing y.
  flat({{{0, 5, 0}, {1, 5, 2}, {2, 5, 0}}});
  flat({{{0, 9, 0}, {0, 8, 2}, {0, 7, 0}, {0, 6, 2}, {0, 5, 0}}});
  // The first run crosses at x = 0.5 and 1.5. The second crosses at y = 8.5, 7.5, 6.5 and 5.5 in
  // run order, and sorting pairs 5.5 with 6.5 and 7.5 with 8.5.
  EXPECT_EQ(cut(1.0f), 3);
  EXPECT_FLOAT_EQ(segments()[0].x1, 0.5f);
  EXPECT_FLOAT_EQ(segments()[0].x2, 1.5f);
  EXPECT_EQ(segments()[0].kind, segment_flat);
  EXPECT_FLOAT_EQ(segments()[1].y1, 5.5f);
  EXPECT_FLOAT_EQ(segments()[1].y2, 6.5f);
  EXPECT_FLOAT_EQ(segments()[2].y1, 7.5f);
  EXPECT_FLOAT_EQ(segments()[2].y2, 8.5f);
}

TEST_F(ZSection, FlatRunEdgeCases) {
  struct Case {
    std::vector<Point3> run;
    std::size_t segments;
  };
  // In the last two cases the crossings at y = 1.0005 and 1.0015 are the near pair. Removing it
  // leaves 0.5 alone, which gives no segment, or 0.5 with 2.001, which gives one. The second case
  // has crossings just as close, but with only two they are kept.
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 2}}, 0},                                   // one crossing
      {{{0, 0, 0}, {0.001f, 0, 2}, {0.002f, 0, 0}}, 1},              // two close crossings: one short segment
      {{{0, 0, 0}, {1, 0, 95000}, {2, 0, 0}}, 0},                    // a far end never crosses
      {{{0, 0, 0}, {0, 1, 2}, {0, 1.001f, 0}, {0, 1.002f, 2}}, 0},             // three, a near pair removed
      {{{0, 0, 0}, {0, 1, 2}, {0, 1.001f, 0}, {0, 1.002f, 2}, {0, 3, 0}}, 1},  // four, a near pair removed
  };
  for (const Case& c : cases) {
    // The reset drops the run of the case before, which would otherwise be cut again. The segments
    // of the last case stay in the result for the checks after the loop.
    reset_model_section();
    flat({c.run});
    EXPECT_EQ(static_cast<std::size_t>(cut(1.0f)), c.segments);
  }
  // The pair left by the near-pair removal: the outer crossings.
  EXPECT_FLOAT_EQ(segments()[0].y1, 0.5f);
  EXPECT_NEAR(segments()[0].y2, 2.001, 1e-5);
}

TEST_F(ZSection, EdgeCrossings) {
  struct Case {
    Point3 a, b;
    bool crosses;
    float y, x;
  };
  // The expected values stand as y, then x, the order in which edgecut returns them. In the last
  // case a is raised to 1.001, so the crossing lies 0.001 / 1.001 of the way from a to b.
  const Case cases[] = {
      {{0, 0, 0}, {2, 4, 2}, true, 2, 1},
      {{0, 0, 2}, {2, 4, 3}, false, 0, 0},
      {{0, 0, 1}, {2, 4, 1}, false, 0, 0},   // both on the level: both above, no crossing
      {{0, 0, 1.0005f}, {2, 4, 0}, true, 4 * 0.001f / 1.001f, 2 * 0.001f / 1.001f},  // moved just above
  };
  for (const Case& c : cases) {
    float y = -1, x = -1;
    EXPECT_EQ(edgecut(c.a, c.b, 1.0f, y, x), c.crosses);
    if (c.crosses) {
      EXPECT_NEAR(y, c.y, 1e-5);
      EXPECT_NEAR(x, c.x, 1e-5);
    }
  }
}

TEST(BoxTests, BoxOverAndZReach) {
  const BoxWindow w{0, 10, 0, 10, 20, 30};
  struct Case {
    float a1, a2, a3, a4;
    int mode;
    bool meets;
  };
  // The corners may come in any order: x from 12 to -2 spans the window and meets it. With mode 1
  // the x range is 20 to 30, so a box at x = 25 meets and one at 5 does not.
  const Case cases[] = {
      {-5, 5, -1, 6, 0, false}, {-5, 5, 1, 6, 0, true}, {11, 5, 12, 6, 0, false}, {5, -3, 6, -1, 0, false},
      {5, 11, 6, 12, 0, false}, {12, 5, -2, 6, 0, true}, {25, 5, 26, 6, 1, true}, {5, 5, 6, 6, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(boxover(c.a1, c.a2, c.a3, c.a4, w, c.mode), c.meets) << c.a1 << " " << c.a2;
  EXPECT_TRUE(zreach(1, 0, 1));
  // The Z range may be given upside down, here from 2 to 0.
  EXPECT_TRUE(zreach(1, 2, 0));
  EXPECT_FALSE(zreach(1, 0, 0.5f));
}

// Both ends give a circle even though they coincide. At the level itself the radius is 0.515 -
// 0.01 = 0.505, while a point above the level gets the full 0.515.
TEST_F(ZSection, CurvePointOnTheLevelGivesACircleOfTheTubeRadius) {
  tube({{1, 2, 3}, {1, 2, 3}}, tube_usib, 0.5f);
  cut(3.0f);
  ASSERT_EQ(arcs().size(), 2u);
  EXPECT_FLOAT_EQ(arcs()[0].x, 1);
  EXPECT_FLOAT_EQ(arcs()[0].y, 2);
  EXPECT_NEAR(arcs()[0].r, 0.5 + 0.005, 1e-6);
}

TEST_F(ZSection, LevelCircleRadii) {
  const TubeGeometry g = tubegeom(0.5f, 0, 0);
  EXPECT_FLOAT_EQ(g.rsafe, 0.515f);
  // Two circles of radius 0.515 whose centres are one chord apart, about 0.111, meet at 0.512 from
  // the line of centres, so a row of them stays at least that wide between centres.
  EXPECT_NEAR(g.chord, 2 * std::sqrt(0.515 * 0.515 - 0.512 * 0.512), 1e-6);
  EXPECT_FLOAT_EQ(g.lmax, 2 * g.chord);
  EXPECT_FLOAT_EQ(g.rpt, 0.502f);
  EXPECT_FLOAT_EQ(tubegeom(0.1f, 0.5f, 0).lmax, 0.0f);
  const LevelCircles c = circset(0.0f, 3.0f, g.rsafe, 0, 10, 0, 10);
  levcirc(c, {1, 1, 4});       // above: the full radius
  levcirc(c, {1, 1, 2.0f});    // too far below: no circle
  levcirc(c, {-1, 1, 3});      // outside the widened window
  levcirc(c, {1, 1, c.zlo});   // at rsafe - 0.005 below: no circle
  levcirc(c, {1, 1, 2.99f});   // 0.01 below
  ASSERT_EQ(arcs().size(), 2u);
  EXPECT_FLOAT_EQ(arcs()[0].r, 0.515f);
  EXPECT_NEAR(arcs()[1].r, std::sqrt(0.515 * 0.515 - 0.0001) - 0.01, 1e-5);
}

// A length of 4.1 steps of q is rounded up to 5 equal parts, which makes 6 circles with both ends.
TEST_F(ZSection, DisplayCurveSegmentGetsCirclesAtItsFifths) {
  const TubeGeometry g = tubegeom(0.5f, 0, 0);
  const float length = 4.1f * g.q;
  tube({{0, 0, 3}, {length, 0, 3}}, tube_visu, 0.5f);
  cut(3.0f);
  ASSERT_EQ(arcs().size(), 6u);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(arcs()[static_cast<std::size_t>(i)].x, length * i / 5.0, 1e-6);
  EXPECT_FLOAT_EQ(arcs()[5].x, length);
}

// The tube radius 0.1 is below the tool corner 1.0, so even the segment of 0.05 is swept instead
// of being covered by circles. The level 3.05 lies between its axis at 3 and its top at 3.1.
TEST_F(ZSection, ThinTubeOnAToroidalToolIsAlwaysSwept) {
  angles(19);
  model_section().tool.corner = 1.0f;
  tube({{0, 0, 3}, {0.05f, 0, 3}, {99999, 0, 0}, {0, 0, 3}, {0, 0, 3.5f}}, tube_radius, 0.1f);
  cut(3.05f);
  EXPECT_GT(segments().size(), 0u);  // the short segment, swept
  EXPECT_EQ(arcs().size(), 4u);      // the vertical one: only its end circles
  for (const SectionSegment& s : segments()) EXPECT_LE(s.x1, 0.06f);
}

TEST_F(ZSection, HorizontalSweepIsTheUpperHalfCircleWithWalls) {
  angles(7);
  const Point3 p{1, 2, 3}, q{4, 2, 3};
  int base = 100;
  SweptPatch patch;
  ASSERT_TRUE(sweeptube(p, q, 0.5f, base, patch));
  // Seven angles and a wall point at each side make 9 points a row. The two rows fill 101 to 109
  // and 110 to 118, so a point and its partner at the other end are 9 apart.
  EXPECT_EQ(patch.np, 9);
  EXPECT_EQ(base, 118);
  const ModelSection& m = model_section();
  EXPECT_FLOAT_EQ(m.pz[101], -8000.0f);
  EXPECT_FLOAT_EQ(m.pz[109], -8000.0f);
  for (std::size_t k = 102; k <= 108; ++k) {
    EXPECT_FLOAT_EQ(m.px[k], 1.0f);
    EXPECT_NEAR(std::hypot(m.py[k] - 2.0, m.pz[k] - 3.0), 0.5, 1e-6);
    EXPECT_GE(m.pz[k], 3.0f - 1e-6f);
    EXPECT_FLOAT_EQ(m.px[k + 9], 4.0f);
  }
  EXPECT_FLOAT_EQ(m.py[102], 2.5f);  // from the left side
  EXPECT_FLOAT_EQ(patch.zlo, -8000.1f);
  // A vertical axis gives no sweep, which the result false reports.
  EXPECT_FALSE(sweeptube(p, {1, 2, 5}, 0.5f, base, patch));
}

TEST(ProfileReduction, KeepsEveryTenthPointOfALineAndTheBends) {
  std::vector<Point3> line;
  for (int k = 0; k < 21; ++k) line.push_back({static_cast<float>(k), 0, 0});
  redprof(line, 0.005f);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_FLOAT_EQ(line[1].x, 10.0f);
  std::vector<Point3> bend{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}};
  redprof(bend, 0.005f);
  ASSERT_EQ(bend.size(), 3u);
  EXPECT_FLOAT_EQ(bend[1].x, 2.0f);
  EXPECT_FLOAT_EQ(bend[1].y, 0.0f);
  // pldist2 gives the square of the distance. When both line points coincide it measures to that
  // point: 1 + 1 = 2.
  EXPECT_FLOAT_EQ(pldist2({1, 1, 0}, {0, 0, 0}, {2, 0, 0}), 1.0f);
  EXPECT_FLOAT_EQ(pldist2({1, 1, 0}, {0, 0, 0}, {0, 0, 0}), 2.0f);
}

TEST_F(ZSection, ShortSegmentsAreCoveredBySeparatedCircles) {
  // Two runs parted by a separator; each short segment gets circles.
  tube({{0, 0, 3}, {0.05f, 0, 3}, {99999, 0, 0}, {5, 0, 3}, {5.05f, 0, 3}}, tube_usib, 0.5f);
  cut(3.0f);
  const TubeGeometry g = tubegeom(0.5f, 0, 0);
  // A length of 0.05 is below one chord of about 0.111, so m is 1 and each run gets 2 circles. The
  // third circle starts the second run at x = 5, and none bridges the gap.
  const auto m = static_cast<std::size_t>(std::floor(0.05f / g.chord)) + 1;
  EXPECT_EQ(arcs().size(), 2 * (m + 1));
  EXPECT_FLOAT_EQ(arcs()[m + 1].x, 5.0f);
}

TEST_F(ZSection, LongSegmentIsSweptIntoACutPatch) {
  angles(73);
  const float h = 3.0f, rt = 0.5f;
  tube({{0, 0, h}, {6, 0, h}}, tube_usib, rt);
  const float z = 3.3f;
  ASSERT_GT(cut(z), 0);
  // The swept profile has radius 0.502, and the level is 0.3 above the axis, so the walls lie at
  // about 0.4025 on either side. The only circles are those at the two ends.
  const double half = std::sqrt(0.502 * 0.502 - (z - h) * (z - h));
  for (const SectionSegment& s : segments()) {
    EXPECT_NEAR(std::abs(s.y1), half, 0.002);
    EXPECT_NEAR(s.y1, s.y2, 1e-5);
  }
  EXPECT_EQ(arcs().size(), 2u);
}

// The two limits act differently: one segment too many stops the run, while arcs beyond the
// capacity are left out and the run goes on.
TEST_F(ZSection, SegmentCapacityStopsTheCut) {
  services::testing::ConsoleCapture console;
  for (int k = 0; k < segment_capacity; ++k) add_segment(0, 0, 1, 1, 0);
  EXPECT_THROW(add_segment(0, 0, 1, 1, 0), services::RunStop);
  for (int k = 0; k < arc_capacity + 5; ++k) add_arc(0, 0, 1);
  EXPECT_EQ(static_cast<int>(arcs().size()), arc_capacity);
}

}  // namespace
}  // namespace levelcorners
