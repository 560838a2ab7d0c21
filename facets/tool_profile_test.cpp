/*
 * Runs the profile functions over small facet sets whose contact heights can be worked out by hand
 * or recomputed from all the samples. The profile tests first load a base, then set the tool with
 * initool, and only then ask for a profile, because zprofile takes neither the facets nor the tool
 * as arguments. Changing the tool between two profiles needs no new load. The nearsegs and
 * liftprof tests need no base and work on lists written out in place.
 */
#include "facets/tool_profile.h"

#include <cmath>

#include "facets/facet_test_support.h"

namespace facets {
namespace {

using testing::BaseBuilder;
using testing::FacetZone;
using testing::flat_facet;
using testing::TestFacet;

// A ramp rising with slope s along the direction (0.6, 0.8): z = s t with
// t = 0.6 x + 0.8 y, over the square [-50, 250] in x and y.
TestFacet ramp(float s) {
  const auto z = [s](float x, float y) { return static_cast<float>(s * (0.6 * x + 0.8 * y)); };
  // The upward normal of the ramp is (-0.6 s, -0.8 s, 1) before scaling. As 0.36 + 0.64 = 1, its
  // length is sqrt(1 + s^2), and dividing by h makes it a unit vector.
  const double h = std::sqrt(1.0 + double{s} * s);
  const Vec3 n{static_cast<float>(-0.6 * s / h), static_cast<float>(-0.8 * s / h), static_cast<float>(1.0 / h)};
  const float lo = -50, hi = 250;
  // The first corner is repeated at the end to close the outline.
  return {n, {{lo, lo, z(lo, lo)}, {hi, lo, z(hi, lo)}, {hi, hi, z(hi, hi)}, {lo, hi, z(lo, hi)}, {lo, lo, z(lo, lo)}}};
}

class ToolProfile : public FacetZone {};

// Over the ramp the contact height is s (t + R2) + Re sqrt(1 + s^2).
TEST_F(ToolProfile, AlongARampInChunks) {
  const float s = 0.2f;
  BaseBuilder b;
  b.group(b.entity(1.0f), {ramp(s)});
  ASSERT_EQ(load(b), 0);
  for (const float r2 : {0.0f, 1.5f}) {
    SCOPED_TRACE(r2);
    // The radius 2 here and the dr of 0.5 passed to zprofile add up to the 2.5 in the expected
    // height.
    initool(2, r2, 1);
    std::vector<Vec3> pts;
    // The segment runs straight up the ramp: t goes from 0 to 0.6 * 150 + 0.8 * 200 = 250, which
    // the limit of 100 cuts into three chunks.
    zprofile(0, 0, 150, 200, 0.5f, 1.0f, pts);
    // Three chunks of 83.33 sampled at 85 positions each, the shared ends
    // counted once.
    ASSERT_EQ(pts.size(), 253u);
    EXPECT_NEAR(pts.front()[0], 0.0f, 1e-3);
    EXPECT_NEAR(pts.back()[0], 150.0f, 1e-3);
    EXPECT_NEAR(pts.back()[1], 200.0f, 1e-3);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      SCOPED_TRACE(i);
      const double t = 0.6 * pts[i][0] + 0.8 * pts[i][1];
      EXPECT_NEAR(pts[i][2], s * (t + r2) + 2.5 * std::sqrt(1.0 + s * s), 2e-3);
      if (i > 0) {
        const double gap = t - (0.6 * pts[i - 1][0] + 0.8 * pts[i - 1][1]);
        // 85 positions make 84 intervals, so the spacing is 83.33 / 84 = 0.992, just under the
        // step asked for. A point repeated where two chunks meet would show up as a gap of 0.
        EXPECT_GT(gap, 0.99);
        EXPECT_LE(gap, 1.0);
      }
    }
    float zmax = 0.0f;
    zprofmax(0, 0, 150, 200, zmax, -5.0f, 0.5f, 1.0f, pts);
    // The ramp rises all the way, so the last point is the highest. The comparison is exact
    // because zprofmax has just refilled pts and zmax is one of its heights.
    EXPECT_EQ(zmax, pts.back()[2]);
  }
}

// The window of samples must never hide a contact: every point of a
// one-chunk profile is the height that all the chunk's samples give.
TEST_F(ToolProfile, WindowHidesNoContact) {
  BaseBuilder b;
  std::vector<TestFacet> facets;
  // Five short level edges, 4 apart in x and each 1 higher than the one before. With R2 = 0 the
  // tool reaches from c - 1.5 to at most c + 2, while the next edge is first reached at c + 2.5,
  // so untouched gaps lie between them.
  for (int k = 0; k < 5; ++k) {
    const float c = 4.0f * static_cast<float>(k);
    facets.push_back({{0, 0, 1}, {{c, -0.5f, static_cast<float>(k)}, {c + 0.5f, 0.5f, static_cast<float>(k)}}});
  }
  b.group(b.entity(1.0f), facets);
  ASSERT_EQ(load(b), 0);
  const float x1 = -3, y1 = 0.2f, x2 = 20, y2 = 0.4f, step = 0.25f;
  for (const float r2 : {0.0f, 1.0f}) {
    SCOPED_TRACE(r2);
    initool(1.5f, r2, 1);
    std::vector<Vec3> pts;
    zprofile(x1, y1, x2, y2, 0, step, pts);

    // From here the profile is worked out a second time without chunks or window. In the segment's
    // frame the second coordinate runs along the segment and the first is the same at both ends,
    // so end[0] serves for the whole line.
    const Mat3 mat = segframe(x1, y1, x2, y2);
    const float va = rotate({x1, y1, 0}, mat)[1];
    const Vec3 end = rotate({x2, y2, 0}, mat);
    // Edges lying beyond an end can still touch the tool there, so the gathered range is widened
    // by the full reach on both sides.
    const float reach = 1.5f + r2;
    ContactLists all;
    int err = 0;
    gather(1.5f, r2, end[0], all, va - reach, end[1] + reach, mat, err);
    ASSERT_EQ(err, 0);
    // The length 23.0009 over 0.25 gives q = 92, hence 93 intervals and 94 points.
    const int q = static_cast<int>((double{end[1]} - va) / step);
    ASSERT_EQ(pts.size(), static_cast<std::size_t>(q + 2));
    int touched = 0;
    for (int j = 0; j <= q + 1; ++j) {
      const float v = static_cast<float>(va + j * (double{end[1]} - va) / (q + 1));
      // Passing the full sample count makes topcontact test every sample instead of a window. The
      // heights must agree exactly, not just nearly.
      const float z = topcontact(r2, all, all.samples.size(), v);
      EXPECT_EQ(pts[static_cast<std::size_t>(j)][2], z) << j;
      touched += z > no_contact;
    }
    // Both kinds of position must occur, or the comparison above would prove little.
    EXPECT_GT(touched, 20);
    EXPECT_LT(touched, q);
  }
}

TEST_F(ToolProfile, ShortSegmentTakesTheHeightOfItsFirstEnd) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(-10, 10, -10, 10, 3)});
  ASSERT_EQ(load(b), 0);
  initool(2, 0, 1);
  std::vector<Vec3> pts;
  // The ends are about 0.007 apart, below the limit of 0.01, so the step plays no part.
  zprofile(1, 1, 1.005f, 1.005f, 0, 0, pts);
  ASSERT_EQ(pts.size(), 2u);
  // The plane at 3 plus the tool radius 2 gives 5.
  EXPECT_EQ(pts[0], (Vec3{1, 1, 5}));
  EXPECT_EQ(pts[1], (Vec3{1.005f, 1.005f, 5}));
}

TEST_F(ToolProfile, NothingTouchedGivesTheFloor) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(-10, 10, -10, 10, 3)});
  ASSERT_EQ(load(b), 0);
  initool(2, 0, 1);
  std::vector<Vec3> pts;
  // The segment starts 40 beyond the facet's edge, far outside the reach of a tool of radius 2.
  zprofile(50, 0, 60, 0, 0, 0, pts);  // step 0 is 1.0
  ASSERT_EQ(pts.size(), 12u);  // 10 pieces of step 1 make 11 intervals
  for (const Vec3& p : pts) EXPECT_EQ(p[2], no_contact);
  std::vector<Vec3> negative_step;
  zprofile(50, 0, 60, 0, 0, -2, negative_step);
  EXPECT_EQ(negative_step, pts);
  float zmax = 0.0f;
  zprofmax(50, 0, 60, 0, zmax, -7.5f, 0, 0, pts);
  EXPECT_EQ(zmax, -7.5f);
  for (const Vec3& p : pts) EXPECT_EQ(p[2], -7.5f);
}

TEST_F(ToolProfile, OverflowGivesAnEmptyProfile) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(-10, 10, -10, 10, 3)});
  ASSERT_EQ(load(b), 0);
  // The capture has to be in place before the profile runs, since the overflow message is checked
  // below.
  services::testing::ConsoleCapture console;
  setfactol(0.0f);
  initool(2, 0, 1);
  std::vector<Vec3> pts;
  float zmax = 0.0f;
  zprofmax(-20, 0, 20, 0, zmax, 4.25f, 0, 1, pts);
  EXPECT_TRUE(pts.empty());
  EXPECT_EQ(zmax, 4.25f);
  EXPECT_EQ(console.bytes(), "ncermax ");
}

TEST(NearSamples, DropsThoseBehindAndKeepsThoseThatReachTheWindow) {
  const std::vector<ContactSample> samples{
      {0, 0, 1, 0}, {5, 0, 1, 0}, {10, 0, 1, 0}, {13.5f, 0, 1, 0}, {20, 0, 1, 0}};
  // Each sample has radius 1. In the first case the one at 0 ends at 1, before vlo = 4, and is
  // dropped; the one at 13.5 begins at 12.5, past vhi = 12, and stays in the list behind the kept
  // ones.
  const struct {
    float r2, vlo, vhi;
    std::vector<float> kept, left;
  } cases[] = {
      {0, 4, 12, {5, 10}, {13.5f, 20}},
      {0, 6, 12.5f, {5, 10, 13.5f}, {20}},  // reach ends at 6, begins at 12.5: both count
      {2, 8, 10, {5, 10}, {13.5f, 20}},     // a torus reaches R2 further
      {0, 30, 40, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r2 << " " << c.vlo << " " << c.vhi);
    std::vector<ContactSample> list = samples;
    // Starts at a value no case expects, so a keep left unwritten is noticed, also where the
    // answer is 0.
    std::size_t keep = 99;
    nearsegs(c.r2, list, keep, c.vlo, c.vhi);
    ASSERT_EQ(keep, c.kept.size());
    std::vector<float> kept, left;
    // The order inside the two groups is not part of the promise, so each is sorted before it is
    // compared.
    for (std::size_t i = 0; i < list.size(); ++i) (i < keep ? kept : left).push_back(list[i].v);
    std::sort(kept.begin(), kept.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(left, c.left);
  }
}

TEST(LiftProfile, LevelsALowProfileOrRefusesARoughOne) {
  // With the floor 4 the heights become 4, 2, 3. The 2 is raised to the last height 3, then the
  // lifts give 4.1, 3.2, 3.1.
  std::vector<Vec3> pts{{0, 1, -99999}, {1, 1, 2}, {2, 1, 3}};
  int changed = 0;
  liftprof(4, pts, changed, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(pts, (std::vector<Vec3>{{1, 0, 4.1f}, {1, 1, 3.2f}, {1, 2, 3.1f}}));

  std::vector<Vec3> rough{{0, 0, 0}, {1, 0, 3}, {2, 0, 0}};
  // changed is still 1 from the call before, so the 0 shows that a refusal writes it too. Here the
  // neighbours differ by 3.
  liftprof(4, rough, changed, 0);
  EXPECT_EQ(changed, 0);
  std::vector<Vec3> high{{0, 0, 5}, {1, 0, 0}};
  liftprof(4, high, changed, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(high[0][2], 5.0f);
}

TEST(LiftProfile, SecondFormLevelsToTheLowerEnd) {
  // The heights become 3, 1, 4, 2 with the floor 4. The lower end is the last point at 2, so the 1
  // is raised to 2, and all but that end gain 0.1.
  std::vector<Vec3> pts{{0, 0, 3}, {1, 0, 1}, {2, 0, -99999}, {3, 0, 2}};
  int changed = 0;
  liftprof2(4, pts, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(pts, (std::vector<Vec3>{{0, 0, 3.1f}, {1, 0, 2.1f}, {2, 0, 4.1f}, {3, 0, 2}}));
}

}  // namespace
}  // namespace facets
