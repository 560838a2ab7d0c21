/*
 * Checks the splitting into pieces, the search for the start of a loop and the block-wise
 * reduction for the chain file. The putpieces cases name the points they expect by 1-based index,
 * and expected turns these into records with a header before each piece, so both the records and
 * the header count are compared.
 */
#include "programs/levelorder/chain_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "programs/levelorder/level_chain_points.h"

namespace levelorder {
namespace {

constexpr float level_z = 7.5f;
constexpr std::int32_t kind = -1003;

// Points one unit apart along x with the attributes given.
Chain along_x(const std::vector<std::int16_t>& attributes) {
  Chain c;
  for (std::size_t i = 0; i < attributes.size(); ++i) c.push_back({static_cast<float>(i), 0.0f, attributes[i]});
  return c;
}

// A closed circle of n points (point n + 1 repeats point 1), every one
// steep but the 1-based indices in shallow.
Chain closed_circle(int n, const std::vector<int>& shallow) {
  Chain c;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    c.push_back({static_cast<float>(10.0 * std::cos(a)), static_cast<float>(10.0 * std::sin(a)), 1});
  }
  // Copied rather than computed, so that both ends coincide exactly; the sine of a full turn is
  // not exactly zero in floating point.
  c.push_back(c.front());
  for (const int i : shallow) c[static_cast<std::size_t>(i - 1)].attribute = 0;
  // The last point was copied before the marking, so a shallow first point has to be carried over
  // to it.
  if (c.front().attribute == 0) c.back().attribute = 0;
  return c;
}

using Indices = std::vector<std::vector<int>>;

// The records of pieces made of the chain's points at the 1-based indices.
Pieces expected(const Chain& chain, const Indices& pieces) {
  Pieces out;
  for (const auto& piece : pieces) {
    out.records.push_back(chain_files::piece_header());
    ++out.count;
    for (const int i : piece) {
      const ChainPoint& p = chain[static_cast<std::size_t>(i - 1)];
      // The attribute is the chain's own, so a shallow run kept in a piece is expected with
      // attribute 0.
      out.records.push_back({p.x, p.y, level_z, kind, p.attribute});
    }
  }
  return out;
}

void expect_pieces(const Chain& chain, float gap, const Indices& pieces, const char* name) {
  const Pieces got = putpieces(chain, level_z, gap, kind);
  const Pieces want = expected(chain, pieces);
  EXPECT_EQ(got.records, want.records) << name;
  EXPECT_EQ(got.count, want.count) << name;
}

TEST(PutPieces, OpenChains) {
  const struct {
    const char* name;
    std::vector<std::int16_t> attributes;
    float gap;
    Indices pieces;
  } cases[] = {
      {"all steep: one piece", {1, 1, 1, 1}, 5.0f, {{1, 2, 3, 4}}},
      {"shallow ends are not written", {0, 0, 1, 1, 0, 0}, 5.0f, {{3, 4}}},
      {"a short shallow run stays in the piece", {1, 1, 0, 0, 1, 1}, 5.0f, {{1, 2, 3, 4, 5, 6}}},
      {"a long shallow run splits the piece", {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, 5.0f, {{1, 2, 3}, {10, 11, 12}}},
      {"a run of exactly G is long", {1, 0, 0, 0, 0, 1, 1}, 5.0f, {{1}, {6, 7}}},
      {"the last point after a long run is dropped", {1, 1, 0, 0, 0, 0, 0, 0, 1}, 5.0f, {{1, 2}}},
      {"only shallow points: nothing", {0, 0, 0}, 5.0f, {}},
  };
  // A run is measured from steep point to steep point: two shallow points between steep ones make
  // 3 and stay in the piece, while four make 5, which is not shorter than the gap of 5, and split
  // it.
  for (const auto& c : cases) expect_pieces(along_x(c.attributes), c.gap, c.pieces, c.name);
}

TEST(PutPieces, ClosedChains) {
  // 40 points on a circle of radius 10: neighbours about 1.57 apart.
  const struct {
    const char* name;
    std::vector<int> shallow;
    float gap;
  } cases[] = {
      {"all steep: the loop from its first point", {}, 5.0f},
      {"a long shallow run: from the steep point after it to the one before", {3, 4, 5, 6}, 5.0f},
      {"a short run at the chain's ends is written across them", {3, 4, 5, 6, 40, 41, 1}, 5.0f},
  };
  std::vector<int> from_7_to_39;
  for (int i = 7; i <= 39; ++i) from_7_to_39.push_back(i);
  std::vector<int> all;
  for (int i = 1; i <= 41; ++i) all.push_back(i);
  std::vector<int> long_run = from_7_to_39;
  // From point 2 to point 7 there are five steps, about 7.8 in all, so the loop starts at 7. Point
  // 41 repeats point 1, and both are written where the two walks meet.
  long_run.insert(long_run.end(), {40, 41, 1, 2});
  std::vector<int> across = from_7_to_39;
  // The same indices by another path: the run 40, 41, 1 begins in the first walk, measures three
  // steps or about 4.7, and is written when the second walk reaches steep point 2.
  across.insert(across.end(), {40, 41, 1, 2});
  const Indices pieces[] = {{all}, {long_run}, {across}};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    expect_pieces(closed_circle(40, cases[k].shallow), cases[k].gap, pieces[k], cases[k].name);
  }
}

TEST(PutPieces, ClosedChainOfShallowPointsWritesNothing) {
  Chain chain = closed_circle(10, {});
  for (ChainPoint& p : chain) p.attribute = 0;
  const Pieces p = putpieces(chain, level_z, 5.0f, kind);
  EXPECT_TRUE(p.records.empty());
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(putpieces({}, level_z, 5.0f, kind).count, 0);
}

TEST(FlatEnd, OnlyARunStrictlyLongerThanGCounts) {
  EXPECT_EQ(flatend(along_x({1, 0, 0, 0, 0, 1}), 5.0f), 0);  // exactly G
  EXPECT_EQ(flatend(along_x({1, 0, 0, 0, 0, 0, 1, 1}), 5.0f), 7);
  // The run between points 2 and 4 is only 2 long and is forgotten at 4; the one from 4 to 11 is 7
  // long.
  EXPECT_EQ(flatend(along_x({1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 5.0f), 11);
  // The run is 6 long, but no steep point ends it.
  EXPECT_EQ(flatend(along_x({0, 0, 0, 0, 0, 0, 0}), 1.0f), 0);
}

TEST(PutNiv, ChainsOfFiveThousandPointsAndMoreAreReducedInBlocks) {
  const auto straight = [](int n) {
    Chain c;
    for (int i = 0; i < n; ++i) c.push_back({static_cast<float>(i) * 0.01f, 1.0f, 1});
    return c;
  };
  const chain_files::XyzRecord sep = chain_files::xyz_separator;
  const auto at = [](const Chain& c, int i) {
    const ChainPoint& p = c[static_cast<std::size_t>(i - 1)];
    return chain_files::XyzRecord{p.x, p.y, level_z};
  };
  const Chain below = straight(4999);
  EXPECT_EQ(putniv(below, level_z), (std::vector<chain_files::XyzRecord>{sep, at(below, 1), at(below, 4999), sep}));
  const Chain at_limit = straight(5000);
  // 5000 points are cut into blocks of 4500 and 500. Each block keeps its own ends, so points 4500
  // and 4501 stay although the whole line is straight.
  EXPECT_EQ(putniv(at_limit, level_z),
            (std::vector<chain_files::XyzRecord>{sep, at(at_limit, 1), at(at_limit, 4500), at(at_limit, 4501),
                                                 at(at_limit, 5000), sep}));
  EXPECT_TRUE(putniv({}, level_z).empty());
}

}  // namespace
}  // namespace levelorder
