/*
 * Runs loading, the side test, orienting and joining over small tables and compares the chains
 * that come out. Contact height simply equals y here, so the higher side of a segment can be read
 * off its coordinates. Results go through chains_of, which drops the records that are not cuts, so
 * link records count only where a case looks at them itself.
 */
#include "programs/levelchain/chain_passes.h"

#include <gtest/gtest.h>

#include <array>

#include "facets/move_kind.h"
#include "programs/levelchain/chain_tables_test_support.h"

namespace levelchain {
namespace {

using chain_files::LevelPathRecord;

constexpr auto cut = facets::move_kind::cut;
constexpr auto clear = facets::move_kind::clearance;

// The chains of written records, as their points' x, y.
std::vector<std::vector<std::array<float, 2>>> chains_of(const Records& records) {
  std::vector<std::vector<std::array<float, 2>>> out;
  bool open = false;
  for (const LevelPathRecord& r : records) {
    // A record of another kind ends the open chain, so two chains with nothing between them would
    // come out as one; the chain counts below thus also check the separating records.
    if (r.kind != cut) {
      open = false;
      continue;
    }
    if (!open) out.emplace_back();
    open = true;
    out.back().push_back({r.x, r.y});
  }
  return out;
}

// A part higher where y is larger.
ToolProbe slope_probe() {
  ToolProbe probe;
  probe.contact = [](float, float y, float, float& z) {
    z = y;
    return true;
  };
  probe.obstacle = [](float, float, float, float, float zfloor, float, float) { return zfloor; };
  return probe;
}

PassSettings settings() {
  PassSettings s;
  s.d = 1.0f;
  s.safe_z = 50.0f;
  return s;
}

TEST(LoadChains, CutPointsMakeChainsOtherRecordsCloseThem) {
  const Records records{{0, 0, 50, clear, 9}, {1, 0, 0, cut, 9}, {2, 0, 0, cut, 9}, {2, 0, 50, clear, 9},
                        {5, 0, 0, cut, 8},    {6, 0, 0, cut, 8}};
  // The second chain has no closing record after it, so this also covers a chain ended by the end
  // of the records.
  const Loaded loaded = load_chains(records, true);
  ASSERT_EQ(loaded.tables.chains.size(), 2u);
  EXPECT_EQ(loaded.tables.chains[1].first, 2);
  EXPECT_EQ(loaded.tables.chains[1].last, 3);
  EXPECT_EQ(loaded.tables.chains[1].level, 8);
  EXPECT_FALSE(loaded.overflow_at);
}

TEST(LoadChains, TheChainLimitLeavesTheRestForTheNextCycle) {
  // Each chain is one cut record at an even index and its closing record at the next odd one.
  // Chain 4999, the first past the limit, opens at record 9996 and closes at 9997, which is 2 *
  // 4998 + 1.
  Records records;
  for (int c = 0; c < chain_limit + 2; ++c) {
    records.push_back({0, 0, 0, cut, 1});
    records.push_back({0, 0, 50, clear, 1});
  }
  const Loaded loaded = load_chains(records, true);
  // The chain past the limit is loaded; its closing record starts the rest.
  EXPECT_EQ(loaded.tables.chains.size(), static_cast<std::size_t>(chain_limit + 1));
  EXPECT_EQ(loaded.overflow_at, std::optional<std::size_t>(2 * chain_limit + 1));
  EXPECT_FALSE(load_chains(records, false).overflow_at);
}

TEST(Sidetest, VotesForTheHigherSide) {
  const ToolProbe probe = slope_probe();
  // Along +x the larger y, and so the greater height, is on the left; along -x it is on the right.
  // The third segment is 0.005 long, under the 0.01 limit, and the fourth runs straight up the
  // slope with equal heights on both sides.
  const struct {
    float x1, y1, x2, y2;
    int right, left;
  } cases[] = {{0, 0, 1, 0, 0, 1}, {1, 0, 0, 0, 1, 0}, {0, 0, 0.005f, 0, 0, 0}, {0, 0, 0, 1, 0, 0}};
  for (const auto& c : cases) {
    // -1 is neither answer, so an output that sidetest left unwritten would fail the comparison.
    int right = -1;
    int left = -1;
    sidetest(probe, c.x1, c.y1, c.x2, c.y2, right, left);
    EXPECT_EQ(right, c.right) << c.x1 << " " << c.x2;
    EXPECT_EQ(left, c.left) << c.x1 << " " << c.x2;
  }
}

TEST(OrientChains, TurnsAChainWithTheHigherSideOnItsLeft) {
  // The third chain climbs the slope, gets no vote for either side and keeps its direction.
  const ChainTables t = tables({{{0, 0}, {1, 0}, {2, 0}}, {{2, 5}, {1, 5}, {0, 5}}, {{0, 9}, {0, 10}}});
  const Records out = orient_chains(t, settings(), slope_probe());
  EXPECT_EQ(chains_of(out), (std::vector<std::vector<std::array<float, 2>>>{
                                {{2, 0}, {1, 0}, {0, 0}}, {{2, 5}, {1, 5}, {0, 5}}, {{0, 9}, {0, 10}}}));
  EXPECT_EQ(out.front(), (LevelPathRecord{2, 0, 50, clear, 999}));
}

TEST(JoinChains, PutsInFrontTheChainThatEndsWhereThisOneBegins) {
  const ChainTables t = tables({{{10, 0}, {11, 0}, {12, 0}}, {{7, 0}, {8, 0}, {9, 0}}});
  const JoinResult joined = join_chains(t, settings(), 2, true);
  EXPECT_TRUE(joined.joined);
  EXPECT_FALSE(joined.merged);
  EXPECT_EQ(chains_of(joined.records), (std::vector<std::vector<std::array<float, 2>>>{
                                           {{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}}));
}

TEST(JoinChains, NoJoinWhenTheOwnLastPointIsAsNear) {
  // Chain 1's last point lies nearer to chain 2's last than its first does.
  const ChainTables t = tables({{{10, 0}, {9.6f, 0}, {9.2f, 0}}, {{7, 0}, {8, 0}, {9, 0}}, {{0, 0}, {0, 1}}},
                               {999, 999, 998});
  // Seen from (9, 0), the first chain's last point is 0.2 away and its first point 1.0, so the
  // chain ending there is not put in front.
  const JoinResult joined = join_chains(t, settings(), 2, false);
  EXPECT_FALSE(joined.joined);
  EXPECT_EQ(chains_of(joined.records).size(), 3u);
}

TEST(JoinChains, MergesTwoHalvesTracedTheSameWay) {
  // First points near each other, last points near each other.
  const ChainTables t = tables({{{0, 0}, {5, 5}, {10, 0}}, {{0, 1}, {5, -5}, {7, -6}, {10, 1}}});
  // Both pairs of ends lie 1 apart. The second chain is kept as it runs and the first is added
  // backwards from (10, 0), which gives one contour.
  const JoinResult joined = join_chains(t, settings(), 2, true);
  EXPECT_TRUE(joined.merged);
  EXPECT_EQ(chains_of(joined.records), (std::vector<std::vector<std::array<float, 2>>>{
                                           {{0, 1}, {5, -5}, {7, -6}, {10, 1}, {10, 0}, {5, 5}, {0, 0}}}));
  EXPECT_EQ(chains_of(join_chains(t, settings(), 2, false).records).size(), 2u);
}

TEST(JoinChains, NoMergeFromAChainWhoseEndsMeet) {
  // Each chain starts and ends only 1 apart.
  const ChainTables t = tables({{{0, 0}, {5, 5}, {1, 0}}, {{0, 1}, {5, -5}, {1, 1}}});
  EXPECT_EQ(chains_of(join_chains(t, settings(), 2, true).records).size(), 2u);
}

}  // namespace
}  // namespace levelchain
