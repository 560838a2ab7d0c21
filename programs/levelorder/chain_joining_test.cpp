/*
 * Checks join_chains on small hand-made levels with d = 1, which makes the closing distance 3. The
 * helpers build a level out of separate chains, and the expected results are put together from the
 * same chains, so each comparison covers the order of points as well as the order in which joined
 * chains are completed.
 */
#include "programs/levelorder/chain_joining.h"

#include <gtest/gtest.h>

namespace levelorder {
namespace {

// A level of the given chains, in chain order.
LevelChains level_of(const std::vector<Chain>& chains) {
  LevelChains level;
  level.ends.clear();
  for (const Chain& c : chains) {
    level.points.insert(level.points.end(), c.begin(), c.end());
    // The running point count is also the 1-based index of the chain's last point, the form in
    // which Joiner reads it.
    level.ends.push_back(static_cast<int>(level.points.size()));
  }
  return level;
}

Chain polyline(std::initializer_list<std::pair<float, float>> xy) {
  Chain c;
  for (const auto& [x, y] : xy) c.push_back({x, y, 1});
  return c;
}

Chain joined(const Chain& a, const Chain& b) {
  Chain c = a;
  c.insert(c.end(), b.begin(), b.end());
  return c;
}

TEST(JoinChains, AChainWhoseEndsMeetWithinThreeStepsIsClosed) {
  const float d = 1.0f;
  const Chain near = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 2.9f}});
  EXPECT_EQ(join_chains(level_of({near}), d), (std::vector<Chain>{joined(near, {near.front()})}));
  const Chain exactly_three = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 3}});
  EXPECT_EQ(join_chains(level_of({exactly_three}), d), (std::vector<Chain>{exactly_three}));
}

TEST(JoinChains, AChainThatStartsNearAnotherOnesEndFollowsIt) {
  const float d = 1.0f;
  const Chain a = polyline({{0, 0}, {10, 0}});
  const Chain near = polyline({{10, 2.5f}, {20, 2.5f}});
  const Chain far = polyline({{10, 3}, {20, 3}});
  // The chain that follows another is not where a joined chain begins,
  // even when it comes first.
  EXPECT_EQ(join_chains(level_of({near, a}), d), (std::vector<Chain>{joined(a, near)}));
  // far starts exactly 3 from the end of a, which is not nearer than 3, so both are free and keep
  // their order.
  EXPECT_EQ(join_chains(level_of({far, a}), d), (std::vector<Chain>{far, a}));
}

// Both starts lie 2 from (10, 0). The chain not taken is marked as followed, so it begins its own
// joined chain only through the second pass of first_chain.
TEST(JoinChains, OfTwoContinuationsAtTheSameDistanceTheLaterIsTaken) {
  const Chain a = polyline({{0, 0}, {10, 0}});
  const Chain right = polyline({{12, 0}, {12, 20}});
  const Chain left = polyline({{8, 0}, {8, -20}});
  EXPECT_EQ(join_chains(level_of({a, right, left}), 1.0f), (std::vector<Chain>{joined(a, left), right}));
  EXPECT_EQ(join_chains(level_of({a, left, right}), 1.0f), (std::vector<Chain>{joined(a, right), left}));
}

TEST(JoinChains, AJoinedChainLeftOpenIsWrittenBeforeTheNextOne) {
  const Chain a = polyline({{0, 0}, {10, 0}});
  const Chain b = polyline({{11, 0}, {20, 0}});
  const Chain c = polyline({{50, 50}, {60, 50}, {60, 60}, {50, 51}});
  // The open chain of a and b is still in the buffer when c begins, and has to come out first.
  EXPECT_EQ(join_chains(level_of({a, b, c}), 1.0f), (std::vector<Chain>{joined(a, b), joined(c, {c.front()})}));
}

TEST(JoinChains, AllChainsFollowingOthersStillAllGetJoined) {
  // Two chains, each starting at the other's end: no free start.
  const Chain a = polyline({{0, 0}, {10, 0}});
  const Chain b = polyline({{10, 1}, {0, 1}});
  EXPECT_EQ(join_chains(level_of({a, b}), 1.0f), (std::vector<Chain>{joined(joined(a, b), {a.front()})}));
}

}  // namespace
}  // namespace levelorder
