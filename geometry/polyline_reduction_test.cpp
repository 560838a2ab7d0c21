#include "geometry/polyline_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/marker.h"
#include "geometry/space_geometry.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace geometry {
namespace {

struct P3 {
  float x, y, z;
  bool operator==(const P3&) const = default;
};

struct PointList {
  std::vector<float> x, y, z;

  PointList() = default;
  PointList(std::initializer_list<P3> points) {
    for (const P3& p : points) add(p);
  }
  void add(P3 p) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  int n() const { return static_cast<int>(x.size()); }
  P3 at(int i) const {
    const auto j = static_cast<std::size_t>(i - 1);
    return {x[j], y[j], z[j]};
  }
  std::vector<P3> points() const {
    std::vector<P3> all;
    for (int i = 1; i <= n(); ++i) all.push_back(at(i));
    return all;
  }
};

constexpr P3 marker{marker_value, marker_value, marker_value};

using Reducer = void (*)(float, int, std::span<const float>, std::span<const float>, std::span<const float>, int&,
                         std::vector<float>&, std::vector<float>&, std::vector<float>&);

PointList reduced(Reducer reducer, float tol, const PointList& in) {
  PointList out;
  int m = -1;
  reducer(tol, in.n(), in.x, in.y, in.z, m, out.x, out.y, out.z);
  EXPECT_EQ(m, out.n());
  EXPECT_EQ(out.y.size(), out.x.size());
  EXPECT_EQ(out.z.size(), out.x.size());
  return out;
}

PointList filtered(float tol, const PointList& in) { return reduced(angfilt, tol, in); }
PointList polyreduced(float tol, const PointList& in) { return reduced(polyred, tol, in); }

// Points on a circle of radius 10 about the origin at z = 1, step radians apart.
PointList arc(int n, double step) {
  PointList points;
  for (int i = 0; i < n; ++i)
    points.add({static_cast<float>(10 * std::cos(i * step)), static_cast<float>(10 * std::sin(i * step)), 1.0f});
  return points;
}

TEST(PolylineReduction, SmallPolylines) {
  const PointList collinear{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  const std::vector<P3> ends{{0, 0, 0}, {2, 2, 2}};
  EXPECT_EQ(filtered(0.01f, collinear).points(), ends);
  EXPECT_EQ(polyreduced(0.01f, collinear).points(), ends);

  // Doubling back is no turn for an unoriented angle.
  const PointList back{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(filtered(0.01f, back).points(), (std::vector<P3>{{1, 0, 0}, {1, 0, 0}}));

  // A repeated point replaces its first copy, and the run that removal
  // starts keeps the copy although the line runs straight on through it.
  const PointList repeated{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(filtered(0.01f, repeated).points(), (std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}));
  const PointList straight{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(filtered(0.01f, straight).points(), (std::vector<P3>{{0, 0, 0}, {4, 0, 0}}));

  for (const PointList& few : {PointList{}, PointList{{1, 2, 3}}, PointList{{1, 2, 3}, {4, 5, 6}}}) {
    EXPECT_EQ(filtered(0.5f, few).points(), few.points());
    EXPECT_EQ(polyreduced(1.0f, few).points(), few.points());
  }
}

TEST(PolylineReduction, ARunOfRemovedVerticesEndsAtAQuarterDegreeOfHalfAngles) {
  // Each new point turns by 0.004 from the last segment that the filter
  // keeps: vertices are removed three in a row (half-angles 0.002, 0.004,
  // 0.006) and the fourth is kept, which starts the next run.
  const float turn = 0.004f;
  PointList in{{0, 0, 0}, {1, 0, 0}};
  std::vector<P3> kept{{0, 0, 0}, {1, 0, 0}};
  double heading = 0.0;
  for (int i = 3; i <= 40; ++i) {
    heading += turn;
    const P3 last = kept.back();
    const P3 next{static_cast<float>(last.x + std::cos(heading)), static_cast<float>(last.y + std::sin(heading)), 0};
    in.add(next);
    const bool removed = (i - 3) % 4 != 3;
    if (removed) {
      kept.back() = next;
      // The kept segment now runs from the point before: its heading moves.
      const P3 before = kept[kept.size() - 2];
      heading = std::atan2(double{next.y} - before.y, double{next.x} - before.x);
    } else {
      kept.push_back(next);
    }
  }
  EXPECT_EQ(filtered(0.005f, in).points(), kept);
}

TEST(PolylineReduction, MarkersAndTheirNeighboursStay) {
  PointList in;
  for (int i = 0; i < 5; ++i) in.add({static_cast<float>(i), 0, 0});
  in.add(marker);
  for (int i = 0; i < 5; ++i) in.add({0, static_cast<float>(i), 2});
  in.add(marker);
  const std::vector<P3> expected{{0, 0, 0}, {4, 0, 0}, marker, {0, 0, 2}, {0, 4, 2}, marker};
  EXPECT_EQ(filtered(0.01f, in).points(), expected);
  EXPECT_EQ(polyreduced(0.05f, in).points(), expected);
}

TEST(PolylineReduction, BelowTheLeastChordToleranceOnlyTheAngleFilterWorks) {
  const PointList in = arc(50, 0.004);  // every vertex turns by 0.004
  const PointList angle_filtered = filtered(0.005f, in);
  ASSERT_LT(angle_filtered.n(), in.n());
  for (float tol : {0.0f, 0.0099f}) EXPECT_EQ(polyreduced(tol, in).points(), angle_filtered.points());
  EXPECT_LT(polyreduced(0.01f, in).n(), angle_filtered.n());
}

// Distance of p from the polyline.
float distance_to(const PointList& line, P3 p) {
  float best = 1e30f;
  for (int i = 1; i < line.n(); ++i) {
    const P3 a = line.at(i), b = line.at(i + 1);
    int flag = 0;
    float fx = 0, fy = 0, fz = 0, d = 0;
    footseg(flag, p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, fx, fy, fz);
    if (flag == 1) dist3d(p.x, p.y, p.z, fx, fy, fz, d);
    else dist3d(p.x, p.y, p.z, a.x, a.y, a.z, d);
    best = std::min(best, d);
  }
  return best;
}

// Whether every point of sub appears in full, in the same order.
bool in_order_within(const PointList& sub, const PointList& full) {
  int j = 1;
  for (int i = 1; i <= sub.n(); ++i) {
    while (j <= full.n() && !(full.at(j) == sub.at(i))) ++j;
    if (j > full.n()) return false;
  }
  return true;
}

TEST(PolylineReduction, ReducedPolylineStaysWithinItsTolerance) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> wobble(-0.02f, 0.02f);
  // An arc whose vertices all turn more than the angle filter removes, and
  // a wobbling helix in space.
  PointList helix;
  for (int i = 0; i < 3000; ++i) {
    const double a = i * 0.02;
    helix.add({static_cast<float>(5 * std::cos(a)) + wobble(random), static_cast<float>(5 * std::sin(a)) + wobble(random),
               static_cast<float>(0.01 * i)});
  }
  for (const PointList& in : {arc(400, 0.02), helix}) {
    for (float tol : {0.01f, 0.05f, 0.3f}) {
      SCOPED_TRACE(testing::Message() << in.n() << " points, tol " << tol);
      const PointList w = filtered(0.005f, in);
      const PointList out = polyreduced(tol, in);
      ASSERT_GE(out.n(), 2);
      EXPECT_LT(out.n(), w.n());
      EXPECT_EQ(out.at(1), in.at(1));
      EXPECT_EQ(out.at(out.n()), in.at(in.n()));
      EXPECT_TRUE(in_order_within(out, w));
      for (int i = 1; i <= w.n(); ++i) ASSERT_LE(distance_to(out, w.at(i)), tol * 1.0001f) << i;
    }
  }
}

TEST(PolylineReduction, LongPolylinesAreFilteredUntilTheyFit) {
  // 15000 points, each vertex turning by 0.002: more than angfilt keeps at
  // its least tolerance, and three times more than polyred works on.
  const PointList in = arc(15000, 0.002);
  const PointList out = filtered(0.0001f, in);
  EXPECT_LE(out.n(), angfilt_capacity);
  EXPECT_GT(out.n(), 2);
  EXPECT_EQ(out.at(1), in.at(1));
  EXPECT_EQ(out.at(out.n()), in.at(in.n()));

  const PointList reduced_points = polyreduced(0.001f, in);
  EXPECT_LE(reduced_points.n(), polyred_capacity);
  EXPECT_EQ(reduced_points.at(reduced_points.n()), in.at(in.n()));
}

TEST(PolylineReduction, OutputMayBeTheInput) {
  PointList points = arc(100, 0.01);
  const PointList expected = polyreduced(0.02f, points);
  int m = 0;
  polyred(0.02f, points.n(), points.x, points.y, points.z, m, points.x, points.y, points.z);
  EXPECT_EQ(points.points(), expected.points());
}

// Pieces of two points between markers can never lose a point: the
// doubling of the tolerance would go on for ever.
TEST(PolylineReduction, PolylinesThatCannotBeThinnedStopTheRun) {
  PointList pieces;
  for (int i = 0; i < 4000; ++i) {
    pieces.add({static_cast<float>(i), 0, 0});
    pieces.add({static_cast<float>(i), 1, 0});
    pieces.add(marker);
  }
  for (const Reducer reducer : {static_cast<Reducer>(angfilt), static_cast<Reducer>(polyred)}) {
    services::testing::ConsoleCapture console;
    PointList out;
    int m = 0;
    EXPECT_THROW(reducer(0.01f, pieces.n(), pieces.x, pieces.y, pieces.z, m, out.x, out.y, out.z), services::RunStop);
    EXPECT_NE(console.bytes().find("12000 points of a polyline cannot be thinned enough"), std::string::npos);
  }
}

TEST(PolylineReduction, CountBeyondTheArraysIsRefused) {
  const PointList in{{0, 0, 0}, {1, 0, 0}};
  PointList out;
  int m = 0;
  EXPECT_THROW(angfilt(0.01f, 3, in.x, in.y, in.z, m, out.x, out.y, out.z), std::invalid_argument);
  EXPECT_THROW(polyred(0.01f, 3, in.x, in.y, in.z, m, out.x, out.y, out.z), std::invalid_argument);
  // A count below the arrays uses the first points only.
  polyred(0.01f, 1, in.x, in.y, in.z, m, out.x, out.y, out.z);
  EXPECT_EQ(out.points(), (std::vector<P3>{{0, 0, 0}}));
}

}  // namespace
}  // namespace geometry
