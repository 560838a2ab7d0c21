#include "programs/levelchain/open_chain_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "programs/levelchain/chain_geometry.h"
#include "services/real_arithmetic.h"

namespace levelchain {
namespace {

using services::ext;

// The choice as the final pass first made it: every point of every open
// chain measured, a point compared only while both its offsets are below
// the best of its chain so far, the later point and the later chain of
// equals taken.
std::optional<std::size_t> nearest_by_every_point(const ChainTables& t, float x, float y, float cap) {
  std::optional<std::size_t> candidate;
  float best = 1e8f;
  for (std::size_t i = 0; i < t.chains.size(); ++i) {
    const Chain& c = t.chains[i];
    if (c.mark != 0) continue;
    float distance = cap;
    for (int k = c.first; k <= c.last; ++k) {
      const auto p = static_cast<std::size_t>(k);
      if (!(std::fabs(ext{t.x[p]} - x) < distance && std::fabs(ext{t.y[p]} - y) < distance)) continue;
      const float d = plan_distance(x, y, t.x[p], t.y[p]);
      if (d <= distance) distance = d;
    }
    best = std::min(best, distance);
    if (best == distance) candidate = i;
  }
  return candidate;
}

// The test as the final pass first made it: every chain but the
// candidate in order, each searched within a box that shrinks to the best
// distance so far, the last chain in which a point was taken deciding.
bool nearest_is_cut_by_every_point(const ChainTables& t, std::size_t candidate, float x, float y, float cap) {
  float best = cap;
  bool done = true;
  for (std::size_t i = 0; i < t.chains.size(); ++i) {
    if (i == candidate) continue;
    const Chain& c = t.chains[i];
    int index = -1;
    float distance = best;
    for (int k = c.first; k <= c.last; ++k) {
      const auto p = static_cast<std::size_t>(k);
      if (!(std::fabs(ext{t.x[p]} - x) < distance && std::fabs(ext{t.y[p]} - y) < distance)) continue;
      const float d = plan_distance(x, y, t.x[p], t.y[p]);
      if (d <= distance) distance = d, index = k;
    }
    if (index < 0) continue;
    best = distance;
    done = c.mark != 0;
  }
  return done;
}

// A coordinate on a coarse lattice (many equal distances), now and then
// off it, far beyond the cap or no number.
float coordinate(std::mt19937& random) {
  const int odd = std::uniform_int_distribution<int>(0, 80)(random);
  const float v = 0.5f * static_cast<float>(std::uniform_int_distribution<int>(-20, 20)(random));
  switch (odd) {
    case 0: return 3e7f;
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return std::numeric_limits<float>::quiet_NaN();
    case 3: return v + 1e-5f;
    case 4: return -1e7f + v;
    default: return v;
  }
}

// Chains of one to six random points at height 0, each marked as mark() says.
template <class Mark>
ChainTables random_chains(std::mt19937& random, int chains, Mark mark) {
  ChainTables t;
  std::uniform_int_distribution<int> points(1, 6);
  for (int c = 0; c < chains; ++c) {
    Chain chain{static_cast<int>(t.x.size()), 0, 0};
    for (int k = points(random); k > 0; --k) {
      t.x.push_back(coordinate(random));
      t.y.push_back(coordinate(random));
      t.z.push_back(0.0f);
    }
    chain.last = static_cast<int>(t.x.size()) - 1;
    chain.mark = mark();
    t.chains.push_back(chain);
  }
  return t;
}

TEST(OpenChainPoints, EqualsTheScanOfEveryPointOfEveryOpenChain) {
  std::mt19937 random(15);
  for (int round = 0; round < 200; ++round) {
    const int chains = 1 + round % 60;
    std::uniform_int_distribution<int> marked(0, 5);
    ChainTables t = random_chains(random, chains, [&] { return marked(random) == 0 ? 1 : 0; });
    OpenChainPoints open(t);
    for (int step = 0; step <= chains; ++step) {
      const float x = coordinate(random), y = coordinate(random);
      SCOPED_TRACE(::testing::Message() << "round " << round << ", step " << step << ", at " << x << ", " << y);
      const std::optional<std::size_t> chosen = open.nearest_chain(x, y, 1e7f);
      ASSERT_EQ(chosen, nearest_by_every_point(t, x, y, 1e7f));
      if (!chosen) break;
      // The chosen chain is cut, now and then another one.
      std::size_t cut = *chosen;
      if (marked(random) == 0) cut = std::uniform_int_distribution<std::size_t>(0, t.chains.size() - 1)(random);
      t.chains[cut].mark = 1;
      open.close(cut);
    }
  }
}

TEST(AllChainPoints, EqualsTheScanOfEveryPointOfEveryOtherChain) {
  std::mt19937 random(15);
  for (int round = 0; round < 400; ++round) {
    const int chains = 2 + round % 50;
    std::uniform_int_distribution<int> marked(0, 1);
    ChainTables t = random_chains(random, chains, [&] { return marked(random); });
    const AllChainPoints all(t);
    for (int query = 0; query < 10; ++query) {
      const auto candidate = std::uniform_int_distribution<std::size_t>(0, t.chains.size() - 1)(random);
      // From a point of the candidate, as the final pass asks, or from anywhere.
      const float x = query % 2 == 0 ? t.x[static_cast<std::size_t>(t.chains[candidate].first)] : coordinate(random);
      const float y = query % 2 == 0 ? t.y[static_cast<std::size_t>(t.chains[candidate].first)] : coordinate(random);
      for (const float cap : {1e7f, 2.0f, 0.5f}) {
        SCOPED_TRACE(::testing::Message() << "round " << round << ", at " << x << ", " << y << ", cap " << cap);
        EXPECT_EQ(all.nearest_is_cut(t.chains, candidate, x, y, cap),
                  nearest_is_cut_by_every_point(t, candidate, x, y, cap));
      }
    }
  }
}

}  // namespace
}  // namespace levelchain
