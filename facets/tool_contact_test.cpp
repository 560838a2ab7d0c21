#include "facets/tool_contact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "facets/facet_test_support.h"
#include "facets/tool_frame.h"
#include "geometry/axis_test_support.h"
#include "records/zone_images.h"

namespace facets {
namespace {

using testing::BaseBuilder;
using testing::FacetZone;
using testing::flat_facet;
using testing::TestFacet;

// A triangle with its upward unit normal.
TestFacet triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const double u[3] = {double{b[0]} - a[0], double{b[1]} - a[1], double{b[2]} - a[2]};
  const double w[3] = {double{c[0]} - a[0], double{c[1]} - a[1], double{c[2]} - a[2]};
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * (n[2] < 0 ? -1 : 1);
  return {{static_cast<float>(n[0] / len), static_cast<float>(n[1] / len), static_cast<float>(n[2] / len)},
          {a, b, c, a}};
}

// A steep pyramid: apex (0, 0, 10), base the square of half width 1 at -90.
std::vector<TestFacet> steep_pyramid() {
  const Vec3 apex{0, 0, 10};
  const Vec3 c[] = {{1, -1, -90}, {1, 1, -90}, {-1, 1, -90}, {-1, -1, -90}};
  return {triangle(apex, c[0], c[1]), triangle(apex, c[1], c[2]), triangle(apex, c[2], c[3]),
          triangle(apex, c[3], c[0])};
}

class ToolContact : public FacetZone {
 protected:
  float height(float rt, float r2, float x, float y, float dr = 0.0f) {
    initool(rt, r2, 1);
    float z = 12345.0f;
    int err = -1;
    calvalz(x, y, dr, z, err);
    EXPECT_EQ(err, 0);
    return z;
  }

  // A zone of part scale 2 whose base holds one square at z 10 of group
  // offset 0.5, and tool 1's matrix file of the identity.
  void scaled_square() {
    using geometry::testing_support::identity;
    using geometry::testing_support::matrix_text;
    records::testing::CodedImage zone;
    zone.real("EC", 2.0f);
    records::testing::write_bytes(zone_ + "/zone.inf", zone.bytes());
    BaseBuilder b;
    b.group(b.entity(1.0f), {flat_facet(-10, 10, -10, 10, 10)}, 0.5f);
    ASSERT_EQ(load(b), 0);
    configuration_.scratch.write("zone/outil1.mul", matrix_text(identity(), identity()));
  }
};

TEST_F(ToolContact, OverAHorizontalFacetTheCentreIsTheCornerRadiusAbove) {
  const struct {
    float rt, r2, dr, offset, expected;
  } cases[] = {
      {3, 0, 0, 0, 13}, {3, 0, 0.5f, 0, 13.5f}, {3, 0, 0, 1, 14}, {3, 2, 0, 0, 13}, {1, 4, 0.25f, 0.5f, 11.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.rt, c.r2, c.dr, c.offset}));
    testing::reset_facet_state();
    BaseBuilder b;
    b.group(b.entity(1.0f), {flat_facet(-50, 50, -50, 50, 10)}, c.offset);
    ASSERT_EQ(load(b), 0);
    EXPECT_FLOAT_EQ(height(c.rt, c.r2, 3, -2, c.dr), c.expected);
  }
}

// On the plane z = x tan(a) the corner circle's centre lies r along the
// normal from the contact point, and the axis R2 from that centre away
// from the rise: z = (x + R2) tan(a) + r / cos(a).
TEST_F(ToolContact, OverAnInclinedPlaneTheHeightIsInClosedForm) {
  for (const double degrees : {10.0, 30.0, 60.0}) {
    const double a = degrees * std::numbers::pi / 180.0;
    const float t = static_cast<float>(std::tan(a));
    testing::reset_facet_state();
    BaseBuilder b;
    const Vec3 n{static_cast<float>(-std::sin(a)), 0, static_cast<float>(std::cos(a))};
    b.group(b.entity(1.0f), {{n, {{-50, -50, -50 * t}, {50, -50, 50 * t}, {50, 50, 50 * t}, {-50, 50, -50 * t},
                                  {-50, -50, -50 * t}}}});
    ASSERT_EQ(load(b), 0);
    for (const float r2 : {0.0f, 2.0f}) {
      SCOPED_TRACE(::testing::Message() << degrees << " degrees, R2 " << r2);
      const float x = 3.0f;
      const double expected = (x + r2) * std::tan(a) + 3.0 / std::cos(a);
      EXPECT_NEAR(height(3, r2, x, 1), expected, 2e-4);
    }
  }
}

TEST_F(ToolContact, OverAVertexTheSampleRadiusIsTheCornerRadiusWithTheTolerance) {
  BaseBuilder b;
  b.group(b.entity(1.0f), steep_pyramid());
  ASSERT_EQ(load(b), 0);
  const auto vertex_height = [](float r) { return 10.0f + std::sqrt(r * r + 0.000004f); };
  // A ball: r = TOL + Re, at least 0.2.
  EXPECT_NEAR(height(3, 0, 0, 0), vertex_height(3.06f), 1e-5);
  EXPECT_NEAR(height(0.1f, 0, 0, 0), vertex_height(0.2f), 1e-5);
  // A torus whose flat part covers the vertex rests on it.
  EXPECT_NEAR(height(1, 2, 0.5f, 0.5f), 11.06f, 1e-5);
  EXPECT_NEAR(height(1, 2, -1.5f, 1.2f), 11.06f, 1e-5);
  // Beyond the flat part the corner circle passes through the vertex.
  EXPECT_NEAR(height(1, 2, 2.5f, 0), 10.0f + std::sqrt(1.06f * 1.06f - 0.25f), 1e-4);
  // The facet tolerance widens the sample.
  setfactol(0.5f);
  EXPECT_NEAR(height(3, 0, 0, 0), vertex_height(3.5f), 1e-5);
}

// The tool's matrix file carries the part into the tool frame: a shift
// raises the heights, a quarter turn moves the contacts and turns the
// normals with them.
TEST_F(ToolContact, HeightsInTheFrameOfTheToolsMatrixFile) {
  using geometry::testing_support::inverse_of;
  using geometry::testing_support::matrix_text;
  using geometry::testing_support::quarter_turn;
  using geometry::testing_support::shift;
  const double a = 20.0 * std::numbers::pi / 180.0;
  const float t = static_cast<float>(std::tan(a));
  BaseBuilder b;
  const int active = b.entity(1.0f);
  b.group(active, {flat_facet(0, 10, 0, 2, 10)});
  b.group(active, {{{static_cast<float>(-std::sin(a)), 0, static_cast<float>(std::cos(a))},
                    {{20, -20, 20 * t}, {60, -20, 60 * t}, {60, 20, 60 * t}, {20, 20, 20 * t}, {20, -20, 20 * t}}}});
  ASSERT_EQ(load(b), 0);

  configuration_.scratch.write("zone/outil1.mul", matrix_text(shift(0, 0, -5), shift(0, 0, 5)));
  EXPECT_FLOAT_EQ(height(2, 0, 5, 1), 17.0f);

  const auto turn = quarter_turn(0, 0, 0);  // tool (p, q) is part (-q, p)
  configuration_.scratch.write("zone/outil2.mul", matrix_text(turn, inverse_of(turn)));
  initool(2, 0, 2);
  float z = 0.0f;
  int err = 0;
  calvalz(1, -5, 0, z, err);
  EXPECT_FLOAT_EQ(z, 12.0f);
  calvalz(5, 1, 0, z, err);
  EXPECT_EQ(z, no_contact);
  calvalz(3, -40, 0, z, err);  // over the ramp at part x = 40
  EXPECT_NEAR(z, 40 * std::tan(a) + 2 / std::cos(a), 2e-4);
}

// With a part scale the tool frame holds the part scaled, the group
// offsets are scaled alike and the normals stay unit vectors.
TEST_F(ToolContact, PartScaleScalesTheFrameAndTheOffsets) {
  scaled_square();
  FacetGroup group;
  getgroup(2, group);
  EXPECT_EQ(group.offset, 1.0f);
  EXPECT_FLOAT_EQ(height(3, 0, 15, 0), 24.0f);
  EXPECT_EQ(height(3, 0, 25, 0), no_contact);
}

// Without a matrix file the tool frame is the part frame, scaled all the
// same: the heights are those of a matrix file of the identity.
TEST_F(ToolContact, WithoutAMatrixFileThePartScaleStillScalesTheFrame) {
  scaled_square();
  const auto height_of_tool = [](int tool, float r2, float x, float y) {
    initool(3, r2, tool);
    float z = 0.0f;
    int err = 0;
    calvalz(x, y, 0, z, err);
    return z;
  };
  EXPECT_FLOAT_EQ(height_of_tool(2, 0, 15, 0), 24.0f);
  const std::array<float, 2> at[] = {{15, 0}, {0, 0}, {20.5f, 3}, {-19, -21}, {25, 0}};
  for (const float r2 : {0.0f, 1.5f}) {
    for (const auto& [x, y] : at) {
      SCOPED_TRACE(::testing::Message() << "R2 " << r2 << " at " << x << ", " << y);
      EXPECT_EQ(height_of_tool(2, r2, x, y), height_of_tool(1, r2, x, y));
    }
  }
}

// A matrix file that is there but does not read is told to the caller; one
// that is missing or reads is not.
TEST_F(ToolContact, AMatrixFileThatDoesNotReadIsAFailure) {
  using geometry::testing_support::identity;
  using geometry::testing_support::matrix_text;
  configuration_.scratch.write("zone/outil1.mul", matrix_text(identity(), identity()));
  configuration_.scratch.write("zone/outil2.mul", "a matrix\r\n1 2\r\nno numbers\r\n");
  EXPECT_EQ(initool(3, 0, 1), 0);
  EXPECT_NE(initool(3, 0, 2), 0);
  EXPECT_EQ(initool(3, 0, 3), 0);
  EXPECT_EQ(tool_frame_fault(2), "tool frame file " + zone_ + "/outil2.mul cannot be read");
}

TEST_F(ToolContact, NothingTouchedAndDisabledGroups) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  b.group(active, {flat_facet(-10, 10, -10, 10, 0)});
  b.group(b.entity(2.0f), {flat_facet(-10, 10, -10, 10, 50)});
  ASSERT_EQ(load(b), 0);
  EXPECT_FLOAT_EQ(height(2, 0, 0, 0), 2.0f);
  EXPECT_EQ(height(2, 0, 30, 0), no_contact);
}

TEST_F(ToolContact, SampleOverflowLeavesTheHeightAlone) {
  // 150 facets whose edge crosses the query: about 1450 samples each at the
  // spacing a tolerance of 1e-7 gives a radius of 0.5.
  std::vector<TestFacet> facets;
  for (int k = 0; k < 150; ++k) facets.push_back(flat_facet(0, 10, -5, 5, 0.01f * static_cast<float>(k)));
  for (const float tol : {1e-7f, 0.0f}) {  // 0: a step of 0 along the edges
    SCOPED_TRACE(tol);
    testing::reset_facet_state();
    BaseBuilder b;
    b.group(b.entity(1.0f), facets);
    ASSERT_EQ(load(b), 0);
    services::testing::ConsoleCapture console;
    setfactol(tol);
    initool(0.5f, 0, 1);
    float z = 77.0f;
    int err = 0;
    calvalz(0, 0, 0, z, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(z, 77.0f);
    EXPECT_EQ(console.bytes(), "ncermax ");
  }
}

TEST_F(ToolContact, PastNineteenThousandSegmentsEachFacetPausesFirst) {
  std::vector<TestFacet> facets;
  for (int k = 0; k < 19003; ++k) facets.push_back(flat_facet(-1, 1, -1, 1, 0.001f * static_cast<float>(k)));
  BaseBuilder b;
  b.group(b.entity(1.0f), facets);
  ASSERT_EQ(load(b), 0);
  EXPECT_NEAR(height(0.5f, 0, 0, 0), 0.5f + 0.001f * 19002, 1e-4);
  EXPECT_EQ(console_.bytes(), "Type a blank line to continue\nType a blank line to continue");
}

// Cuts far along the query's line take no room from the ones under the
// tool, however many there are.
TEST_F(ToolContact, CutsBeyondTheQueryRangeDoNotCrowdOutTheFacetUnderIt) {
  std::vector<TestFacet> facets;
  for (int k = 0; k < 20000; ++k) {
    const float y = 100.0f + 0.01f * static_cast<float>(k);
    facets.push_back(flat_facet(-1, 1, y, y + 0.005f, 1));
  }
  facets.push_back(flat_facet(-10, 10, -10, 10, 5));
  BaseBuilder b;
  b.group(b.entity(1.0f), facets);
  ASSERT_EQ(load(b), 0);
  EXPECT_FLOAT_EQ(height(3, 0, 0, 0), 8.0f);
  EXPECT_EQ(console_.bytes(), "");
}

// A break vertex of a section cut (z above 90000) leaves out both edges
// that touch it: no sample comes from them.
TEST_F(ToolContact, EdgesThatTouchABreakVertexGiveNoContact) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(-20, 20, -20, 20, 0),
                           {{0, 0, 1}, {{0, 0, 5}, {10, 0, 5}, {5, 5, 99999}, {0, 0, 5}}}});
  ASSERT_EQ(load(b), 0);
  EXPECT_FLOAT_EQ(height(3, 0, 5, 6), 3.0f);
  EXPECT_FLOAT_EQ(height(3, 2, 5, 6), 3.0f);
}

// The heights of ball and torus tools at a square plateau against their
// exact values: the centre of a tool with corner radius rho stands at
// 10 + rho over the plateau, and beyond it at 10 + sqrt(rho^2 - (d - R2)^2)
// for a horizontal distance d from the square, resting on its flat part
// when d <= R2. The edges are sampled by spheres of radius r (the corner
// radius with the facet tolerance, at least 0.2), so a height lies between
// the exact one of the corner radius and that of r, never below: the
// contacts on the square's interior, along its edges, across and along the
// cutting plane, and at its corner. Above the plateau a polyline whose
// edges all touch a break vertex is no part of it.
TEST_F(ToolContact, BallAndTorusHeightsLieBetweenTheExactOnesOfTheToolAndOfItsSamples) {
  constexpr float top = 10.0f, side = 20.0f;
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(0, side, 0, side, top), {{0, 0, 1}, {{5, 5, 30}, {10, 10, 99999}, {15, 5, 30}}}});
  ASSERT_EQ(load(b), 0);
  const auto exact = [&](double rho, double r2, double x, double y) {
    const double dx = std::max({0.0, -x, x - side}), dy = std::max({0.0, -y, y - side});
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= r2) return top + rho;
    if (d - r2 >= rho) return double{no_contact};
    return top + std::sqrt(rho * rho - (d - r2) * (d - r2));
  };
  for (const float re : {0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.5f, 5.0f, 10.0f}) {
    for (const float r2 : {0.0f, 0.5f * re, 2.0f}) {
      const double r = std::max(initial_facet_tolerance + double{re}, 0.2);
      initool(re, r2, 1);
      std::vector<std::array<float, 2>> at{{side / 2, side / 2}};
      for (const double f : {0.0, 0.2, 0.5, 0.8}) {
        const float d = static_cast<float>(r2 + f * re);
        if (d == 0.0f) continue;
        const float diagonal = static_cast<float>(d / std::sqrt(2.0));
        at.push_back({-diagonal, -diagonal});       // the corner
        at.push_back({side + diagonal, -diagonal});
        for (int k = 0; k <= 200; ++k) {
          const float along = 2.0f + 0.08f * static_cast<float>(k);
          at.push_back({along, -d});         // an edge across the cutting plane
          at.push_back({-d, along});         // an edge along it
          at.push_back({side + d, along});
        }
      }
      for (const auto& [x, y] : at) {
        SCOPED_TRACE(::testing::Message() << "Re " << re << ", R2 " << r2 << " at " << x << ", " << y);
        float z = 0.0f;
        int err = 0;
        calvalz(x, y, 0, z, err);
        ASSERT_EQ(err, 0);
        ASSERT_GE(z, exact(re, r2, x, y) - 1e-4);
        ASSERT_LE(z, exact(r, r2, x, y) + 0.0021 + 1e-4);
      }
    }
  }
}

// The exact height of a ball of radius rho over a triangle at (x, y): the
// highest of its contacts with the vertices, the edges (the higher centre
// at distance rho from the edge's line, where its foot falls on the edge)
// and the interior (the plane raised by rho along the normal, where the
// contact point falls inside); no_contact when it touches nothing.
double exact_ball(const TestFacet& t, double rho, double x, double y) {
  double best = no_contact;
  for (int i = 0; i < 3; ++i) {
    const Vec3& a = t.pts[static_cast<std::size_t>(i)];
    const Vec3& b = t.pts[static_cast<std::size_t>(i + 1)];
    const double d2 = (x - a[0]) * (x - a[0]) + (y - a[1]) * (y - a[1]);
    if (d2 <= rho * rho) best = std::max(best, a[2] + std::sqrt(rho * rho - d2));
    const double ex = double{b[0]} - a[0], ey = double{b[1]} - a[1], ez = double{b[2]} - a[2];
    const double len = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double wx = ex / len, wy = ey / len, wz = ez / len;
    const double dx = x - a[0], dy = y - a[1];
    const double c = dx * wx + dy * wy;
    const double qa = 1 - wz * wz, qb = -2 * c * wz, qc = dx * dx + dy * dy - c * c - rho * rho;
    const double disc = qb * qb - 4 * qa * qc;
    if (qa < 1e-12 || disc < 0) continue;
    const double h = (-qb + std::sqrt(disc)) / (2 * qa);
    const double foot = c + h * wz;
    if (foot >= 0 && foot <= len) best = std::max(best, a[2] + h);
  }
  const Vec3& n = t.normal;
  const Vec3& a = t.pts[0];
  const double px = x - rho * n[0], py = y - rho * n[1];
  const auto side = [px, py](const Vec3& p, const Vec3& q) {
    return (double{q[0]} - p[0]) * (py - p[1]) - (double{q[1]} - p[1]) * (px - p[0]);
  };
  const double s0 = side(t.pts[0], t.pts[1]), s1 = side(t.pts[1], t.pts[2]), s2 = side(t.pts[2], t.pts[0]);
  if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
    best = std::max(best, a[2] + (rho - n[0] * (x - a[0]) - n[1] * (y - a[1])) / n[2]);
  return best;
}

// Random triangles (none steeper than about 70 degrees) under balls of
// radii 0.05 to 10: every height lies between the exact one of the ball
// and that of a ball of the sample radius, the grazing contacts included.
TEST_F(ToolContact, BallHeightsOverRandomTrianglesLieBetweenTheExactOnes) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto coordinate = [&](double lo, double hi) { return static_cast<float>(lo + (hi - lo) * unit(random)); };
  for (int k = 0; k < 30; ++k) {
    TestFacet t;
    do {
      t = triangle({coordinate(0, 10), coordinate(0, 10), coordinate(0, 5)},
                   {coordinate(0, 10), coordinate(0, 10), coordinate(0, 5)},
                   {coordinate(0, 10), coordinate(0, 10), coordinate(0, 5)});
    } while (!(t.normal[2] > 0.35f));
    testing::reset_facet_state();
    BaseBuilder b;
    b.group(b.entity(1.0f), {t});
    ASSERT_EQ(load(b), 0);
    for (const float re : {0.05f, 0.1f, 0.3f, 0.5f, 1.0f, 3.0f, 10.0f}) {
      const double r = std::max(initial_facet_tolerance + double{re}, 0.2);
      initool(re, 0, 1);
      for (int q = 0; q < 60; ++q) {
        const float x = coordinate(-re - 0.5, 10 + re + 0.5), y = coordinate(-re - 0.5, 10 + re + 0.5);
        SCOPED_TRACE(::testing::Message() << "triangle " << k << ", Re " << re << " at " << x << ", " << y);
        float z = 0.0f;
        int err = 0;
        calvalz(x, y, 0, z, err);
        ASSERT_EQ(err, 0);
        const double low = exact_ball(t, re, x, y), high = exact_ball(t, r, x, y);
        if (low != no_contact) {
          ASSERT_GE(z, low - 1e-3);
        }
        if (high == no_contact) {
          ASSERT_EQ(z, no_contact);
        } else {
          ASSERT_LE(z, high + 0.0021 + 1e-3);
        }
      }
    }
  }
}

TEST_F(ToolContact, NegativeFlatRadiusIsABall) {
  BaseBuilder b;
  b.group(b.entity(1.0f), steep_pyramid());
  ASSERT_EQ(load(b), 0);
  EXPECT_FLOAT_EQ(height(3, -1, 0.5f, 0), height(3, 0, 0.5f, 0));
  EXPECT_EQ(tool_flat_radius(), 0.0f);
}

// The cut of a polygon by the plane u.
struct Cut {
  float u;
  std::vector<Vec3> pts;
  std::vector<ContactSegment> expected;
};

TEST(PolygonCut, SegmentsOfTheCrossingsInPairs) {
  const std::vector<Vec3> square{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}, {0, 0, 5}};
  const Cut cuts[] = {
      {0.5f, square, {{0, 5, 1, 5}}},
      // An edge lying in the plane moves 0.001 off it: no edge spans it.
      {0.0f, square, {}},
      // On the far side the moved vertices still leave the facet to the plane.
      {1.0f, square, {{0, 5, 1, 5}}},
      // One crossing only (an open polyline): a tangent cut gives nothing.
      {0.5f, {{0, 0, 1}, {1, 2, 3}}, {}},
      // Two crossings within 0.002 of each other go.
      {0.5f, {{0, 0, 1}, {1, 0.001f, 1}, {0, 0.002f, 1}}, {}},
      // A break vertex (z above 90000) leaves its edges out.
      {0.5f, {{0, 0, 1}, {1, 0, 1}, {1, 1, 99999}, {0, 1, 1}, {0, 0, 1}}, {}},
      // So does one marked by its x.
      {0.5f, {{0, 0, 1}, {1, 0, 1}, {99999, 1, 1}, {0, 1, 1}, {0, 0, 1}}, {}},
      // A sloping triangle: crossings sorted by v.
      {0.5f, {{0, 4, 0}, {1, 0, 2}, {0, -4, 0}, {0, 4, 0}}, {{-2, 1, 2, 1}}},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(::testing::Message() << "u " << c.u << ", " << c.pts.size() << " vertices");
    FrameFacet facet{c.pts, {0, 0, 1}};
    std::vector<ContactSegment> segments;
    polysect(facet, c.u, segments);
    ASSERT_EQ(segments.size(), c.expected.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_NEAR(segments[i].va, c.expected[i].va, 1e-5);
      EXPECT_NEAR(segments[i].za, c.expected[i].za, 1e-5);
      EXPECT_NEAR(segments[i].vb, c.expected[i].vb, 1e-5);
      EXPECT_NEAR(segments[i].zb, c.expected[i].zb, 1e-5);
    }
  }
}

TEST(PolygonCut, ALongSegmentListStillTakesLaterCuts) {
  std::vector<ContactSegment> segments(20000, ContactSegment{0, 0, 1, 0});
  FrameFacet facet{{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}, {0, 0, 5}}, {0, 0, 1}};
  polysect(facet, 0.5f, segments);
  ASSERT_EQ(segments.size(), 20001u);
  EXPECT_EQ(segments.back().zb, 5.0f);
}

TEST(TopContact, SegmentsAndSamples) {
  ContactLists lists;
  lists.segments = {{0, 1, 10, 11}, {4, 3, 4.0005f, 7}};
  EXPECT_FLOAT_EQ(topcontact(0, lists, 0, 2), 3);
  EXPECT_FLOAT_EQ(topcontact(0, lists, 0, 4), 7);  // a narrow segment: its higher end
  EXPECT_FLOAT_EQ(topcontact(0, lists, 0, 10), 11);
  EXPECT_EQ(topcontact(0, lists, 0, 12), no_contact);
  lists.samples = {{12, 0, 5, 0}};
  EXPECT_NEAR(topcontact(0, lists, 1, 15), 4.0f, 1e-5);
  EXPECT_EQ(topcontact(0, lists, 0, 15), no_contact);  // samples beyond nsamp are not seen
  lists.samples = {{12, 0, 1, 9}};                      // torus: 3 from the plane
  EXPECT_FLOAT_EQ(topcontact(4, lists, 1, 12), 1);      // s = 3 on the flat part
  EXPECT_NEAR(topcontact(2.5f, lists, 1, 12), std::sqrt(0.75f), 1e-5);  // on the corner
  EXPECT_EQ(topcontact(2, lists, 1, 12), no_contact);  // s = 3 at the corner's reach
}

TEST(ToolFrame, RotationsAndTheSegmentFrame) {
  const Mat3 m = segframe(1, 1, 4, 5);  // direction (0.6, 0.8)
  const Vec3 p = rotate({4, 5, 2}, m);
  EXPECT_NEAR(p[0], 0.8 * 4 - 0.6 * 5, 1e-6);  // across the line through the ends: the same for both
  EXPECT_NEAR(p[1], 0.6 * 4 + 0.8 * 5, 1e-6);
  EXPECT_EQ(p[2], 2);
  const Vec3 q = unrotate(p, m);
  EXPECT_NEAR(q[0], 4, 1e-5);
  EXPECT_NEAR(q[1], 5, 1e-5);
  EXPECT_EQ(rotate({1, 2, 3}, identity_mat3), (Vec3{1, 2, 3}));
  EXPECT_EQ(segframe(2, 2, 2, 2), (Mat3{0, -1, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(GroupBox, BothFormsGiveTheBoxOfAllCorners) {
  const Box6 box{0, 2, 0, 4, 0, 6};
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Mat3 about_z = segframe(0, 0, static_cast<float>(c), static_cast<float>(s));
  const Mat3 about_x{1, 0, 0, 0, static_cast<float>(c), static_cast<float>(-s), 0, static_cast<float>(s),
                     static_cast<float>(c)};
  for (const Mat3& m : {identity_mat3, about_z, about_x}) {
    Box6 expected{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
    for (int k = 0; k < 8; ++k) {
      const Vec3 p = rotate({box[k & 1], box[2 + ((k >> 1) & 1)], box[4 + ((k >> 2) & 1)]}, m);
      for (std::size_t i = 0; i < 3; ++i) {
        expected[2 * i] = std::min(expected[2 * i], p[i]);
        expected[2 * i + 1] = std::max(expected[2 * i + 1], p[i]);
      }
    }
    for (const auto form : {services::GroupBoxForm::current, services::GroupBoxForm::all_corners}) {
      services::LibraryProfile profile;
      profile.group_box = form;
      services::set_library_profile(profile);
      EXPECT_EQ(boxframe(box, m), expected);
    }
    services::reset_library_profile();
  }
}

}  // namespace
}  // namespace facets
