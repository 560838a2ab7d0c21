#include "programs/levelchain/chain_passes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "facets/move_kind.h"
#include "programs/levelchain/chain_tables_test_support.h"

namespace levelchain {
namespace {

constexpr auto cut = facets::move_kind::cut;
constexpr auto link_move = facets::move_kind::approach;
constexpr auto clear = facets::move_kind::clearance;
constexpr float safe_z = 50.0f;

std::vector<std::array<float, 2>> along_x(float x0, float y, int n) {
  std::vector<std::array<float, 2>> points;
  for (int k = 0; k < n; ++k) points.push_back({x0 + static_cast<float>(k), y});
  return points;
}

// A flat part at z 0 with an obstacle of the given height on every link.
ToolProbe flat_probe(float obstacle) {
  ToolProbe probe;
  probe.contact = [](float, float, float, float& z) {
    z = 0.0f;
    return true;
  };
  probe.obstacle = [obstacle](float, float, float, float, float zfloor, float, float) {
    return obstacle < 0.0f ? zfloor : obstacle;
  };
  return probe;
}

PassSettings settings() {
  PassSettings s;
  s.d = 1.0f;
  s.tip_radius = 5.0f;
  s.outer_radius = 5.0f;
  s.clearance = 1.0f;
  s.safe_z = safe_z;
  return s;
}

std::vector<ResultPoint> run(const ChainTables& t, float obstacle = -1.0f) {
  ToolPosition current;
  return final_pass(t, settings(), flat_probe(obstacle), current);
}

std::vector<std::array<float, 2>> cut_points(const std::vector<ResultPoint>& points) {
  std::vector<std::array<float, 2>> out;
  for (const ResultPoint& p : points)
    if (p.kind == cut) out.push_back({p.x, p.y});
  return out;
}

TEST(FinalPass, ChainsOfThreePointsAreNotCut) {
  const auto out = run(tables({along_x(0, 0, 3), along_x(0, 5, 4)}));
  EXPECT_EQ(cut_points(out), (std::vector<std::array<float, 2>>{{0, 5}, {0, 5}, {1, 5}, {2, 5}, {3, 5}}));
  // The first chain of the pass is approached from above, the path ends there.
  EXPECT_EQ(out.front(), (ResultPoint{0, 5, safe_z, clear}));
  EXPECT_EQ(out.back(), (ResultPoint{3, 5, safe_z, clear}));
}

// Nothing to cut, nothing to move: no chain, or only chains too short.
TEST(FinalPass, WithoutACutThePathIsEmpty) {
  EXPECT_TRUE(run(tables({})).empty());
  EXPECT_TRUE(run(tables({along_x(0, 0, 3), along_x(0, 5, 2)})).empty());
}

// A circle of radius 2 from its top, span steps; the last point closes it
// when the span is 26.
std::vector<std::array<float, 2>> circle(int span, int steps) {
  std::vector<std::array<float, 2>> points;
  for (int k = 0; k <= span; ++k) {
    const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * k / steps;
    points.push_back({static_cast<float>(2 * std::cos(a)), static_cast<float>(2 * std::sin(a))});
  }
  return points;
}

TEST(FinalPass, AClosedChainIsEnteredNearestTheTool) {
  const std::vector<std::array<float, 2>> lead{{0, -8}, {0, -6}, {0, -4}, {0, -2.5f}};
  const auto closed = cut_points(run(tables({lead, circle(26, 26)})));
  ASSERT_EQ(closed.size(), 5u + 1 + 14 + 14);
  EXPECT_EQ(closed[5], circle(26, 26)[13]);
  EXPECT_EQ(closed.back(), circle(26, 26)[13]);
  const auto open = cut_points(run(tables({lead, circle(25, 26)})));
  ASSERT_EQ(open.size(), 5u + 1 + 26);
  EXPECT_EQ(open[5], circle(25, 26)[0]);
}

TEST(FinalPass, LinksByDistanceAndObstacle) {
  const struct {
    float b;
    float obstacle;
    std::vector<ResultPoint> link;
  } cases[] = {
      {2.0f, -1.0f, {{5, 0, 0, link_move}}},
      {4.0f, 0.5f, {{3, 0, 0.5f, link_move}, {7, 0, 0.5f, link_move}}},
      {4.0f, 0.0f, {{7, 0, 0, link_move}}},
      {4.0f, 1.0f, {{3, 0, 1, link_move}, {7, 0, 1, link_move}}},
      {4.0f, 3.0f, {{3, 0, 3, clear}, {7, 0, 3, clear}, {7, 0, 1.2f, clear}}},
      {5.0f, 0.5f, {{3, 0, 2, clear}, {8, 0, 2, clear}, {8, 0, 1.2f, clear}}},
  };
  for (const auto& c : cases) {
    const auto out = run(tables({along_x(0, 0, 4), along_x(3 + c.b, 0, 4)}), c.obstacle);
    // The first chain of the pass: two approach records above its entry,
    // the entry and its four points.
    const std::vector<ResultPoint> link(out.begin() + 7, out.begin() + 7 + static_cast<long>(c.link.size()));
    EXPECT_EQ(link, c.link) << c.b << " " << c.obstacle;
  }
}

// The profile step of a link is a fifth of its length with the 32-bit
// constant 0.2: at b = 2.50000191 that gives 0.500000417, where a double
// 0.2 gives 0.500000358.
TEST(FinalPass, TheProfileStepIsAFifthOfTheLinkIn32Bits) {
  const float next_x = 5.50000191f;
  const float b = next_x - 3.0f;
  const float step = static_cast<float>(double{0.2f} * b);
  ASSERT_NE(step, static_cast<float>(0.2 * b));
  std::vector<float> steps;
  ToolProbe probe = flat_probe(3.0f);
  probe.obstacle = [&steps](float, float, float, float, float, float, float s) {
    steps.push_back(s);
    return 3.0f;
  };
  ToolPosition current;
  final_pass(tables({along_x(0, 0, 4), along_x(next_x, 0, 4)}), settings(), probe, current);
  // The obstacle test, then the clearance height of the retract.
  EXPECT_EQ(steps, (std::vector<float>{step, step}));
}

// A chain none of whose points lies within 1e7 (in x and in y) of the
// entry point still counts, at 1e7, so the later of two such chains is
// taken next.
TEST(FinalPass, ChainsOutOfTheSearchBoxCountAtItsSize) {
  const auto t = tables({along_x(0, 0, 4), along_x(0, 2e7f, 4), along_x(0, 3e7f, 4)});
  std::vector<float> order;
  for (const auto& p : cut_points(run(t)))
    if (order.empty() || order.back() != p[1]) order.push_back(p[1]);
  EXPECT_EQ(order, (std::vector<float>{0, 3e7f, 2e7f}));
}

TEST(FinalPass, FarLevelsAreTakenOnlyWhenTheirNeighbourIsDone) {
  const struct {
    int level;
    std::vector<float> order;  // y of the chains in cut order
  } cases[] = {{994, {0, 2, 2.5f}}, {993, {0, 2.5f, 2}}};
  for (const auto& c : cases) {
    const auto t = tables({along_x(0, 0, 4), along_x(0, 2.5f, 4), along_x(0, 2, 4)}, {999, 999, c.level});
    std::vector<float> order;
    for (const auto& p : cut_points(run(t)))
      if (order.empty() || order.back() != p[1]) order.push_back(p[1]);
    EXPECT_EQ(order, c.order) << c.level;
  }
}

TEST(FinalPass, AnOpenChainStartingAtTheToolIsReversed) {
  const std::vector<std::array<float, 2>> next{{3, 0}, {3, 0.3f}, {3, 0.6f}, {3, 1}};
  const auto points = cut_points(run(tables({along_x(0, 0, 4), next})));
  EXPECT_EQ((std::array<float, 2>{points[5]}), (std::array<float, 2>{3, 1}));
}

}  // namespace
}  // namespace levelchain
