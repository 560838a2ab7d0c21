#include "programs/levelpath/pass_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "facets/result_file.h"
#include "programs/levelpath/contour_ordering.h"
#include "programs/levelpath/pass_test_support.h"
#include "services/sequential_open.h"

namespace levelpath {
namespace {

using testing::chain;
using testing::clearance;
using testing::cut;
using testing::joined;
using testing::Point;
using chain_files::PathRecord;
namespace move_kind = facets::move_kind;
using testing::Records;
using testing::row;

// Strings point lists together without separators, where joined() strings whole chains with
// theirs. Passing the result to chain() gives the records expected of chains that were joined into
// one.
std::vector<Point> joined_points(std::initializer_list<std::vector<Point>> parts) {
  std::vector<Point> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class PassEngine : public testing::PassZone {
 protected:
  // The unit is open only inside this call; the tables come back by value and can be checked after
  // the file is closed.
  Loaded load(const Records& records, bool limited, const LoadLimits& limits = {}) {
    write_records("load.tmp", records);
    const chain_files::OpenUnit file(chain_files::reading(tmp("load.tmp"), services::Form::unformatted));
    return load_chains(file.unit(), limited, limits);
  }
  // One pass over the working file; the mode it returns.
  int pass(int mode, int number, const Records& records, const LoadLimits& limits = {}) {
    // levpass reads this file and writes its output under the same name, so the input is gone
    // after the call and must be written anew for each pass. mode is this function's own copy,
    // which levpass changes in place.
    write_records("tslcon.sup", records);
    levpass(mode, number, levels_, 0.0f, settings_, limits);
    return mode;
  }
};

// A chain as the tables hold it: the indices of its first and last point, both inclusive, and its
// height. {4, 5, 9} is a chain of two points at height 9.
struct Span {
  int first, last;
  float z;
  bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "{" << s.first << ", " << s.last << ", " << s.z << "}";
}
// Starts at 1 because element 0 of the tables is unused.
std::vector<Span> spans(const PassTables& t) {
  std::vector<Span> out;
  for (int c = 1; c <= t.nch; ++c) out.push_back({t.first[c], t.last[c], t.z[c]});
  return out;
}

TEST_F(PassEngine, LoadingMakesChainsOfThePointsBetweenSeparators) {
  const Records a = chain(row(0, 0, 3), 10);  // points 1..3
  const struct {
    const char* name;
    Records records;
    std::vector<Span> chains;
    int npts;
  } cases[] = {
      {"two chains", joined({a, chain(row(0, 5, 2), 9)}), {{1, 3, 10}, {4, 5, 9}}, 5},
      // A point within 0.001 of the one before it is that point again, also
      // across a separator: the next chain starts at it.
      {"a repeat across a separator", joined({a, chain({{2.0005f, 0.0009f}, {2, 4}}, 9)}), {{1, 3, 10}, {3, 4, 9}}, 4},
      {"a repeat within a chain", chain({{0, 0}, {0.0009f, 0}, {1, 0}}, 10), {{1, 2, 10}}, 2},
      // The point of a chain of one stays in the tables; its slot is reused.
      {"a chain of one point", joined({a, chain({{7, 7}}, 8), chain(row(0, 5, 2), 9)}), {{1, 3, 10}, {5, 6, 9}}, 6},
      // At the end of the file too: no later pass reads past its one point.
      {"a last chain of one point", joined({a, chain({{7, 7}}, 8)}), {{1, 3, 10}}, 3},
      {"a last point without a separator", joined({a, {clearance(7, 7, 0), cut(7, 7, 8)}}), {{1, 3, 10}}, 3},
      {"a last point on the one before it", joined({a, chain({{2, 0}}, 8)}), {{1, 3, 10}}, 3},
      {"no closing separator", joined({a, {clearance(0, 5, 0), cut(0, 5, 9), cut(1, 5, 9)}}), {{1, 3, 10}, {4, 5, 9}}, 5},
      {"no opening separator", {cut(0, 0, 4), cut(1, 0, 4), clearance(1, 0, 0)}, {{1, 2, 4}}, 2},
      {"separators only", {clearance(0, 0, 0), clearance(1, 1, 0)}, {}, 0},
      {"an empty file", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = load(c.records, true);
    EXPECT_FALSE(loaded.stopped);
    EXPECT_EQ(spans(loaded.tables), c.chains);
    EXPECT_EQ(loaded.tables.npts, c.npts);
    EXPECT_EQ(loaded.tables.x.size(), static_cast<std::size_t>(c.npts) + 1);
  }
}

TEST_F(PassEngine, ARepeatTakesTheAttributeOfTheLaterRecord) {
  // The second and third records are the same point, so three points remain. Point 2 has attribute
  // 0 from the later record; the leading 0 of the expected vector is the unused element.
  const Loaded loaded = load({cut(0, 0, 1, 1), cut(1, 0, 1, 1), cut(1, 0, 1, 0), cut(2, 0, 1, 1)}, false);
  EXPECT_EQ(loaded.tables.attr, (std::vector<std::int16_t>{0, 1, 0, 1}));
}

TEST_F(PassEngine, LimitsStopTheLoadingOfAFirstPassOnly) {
  // Four chains of three points at heights 4, 3, 2, 1.
  Records records;
  for (int c = 0; c < 4; ++c) records = joined({records, chain(row(0, static_cast<float>(c), 3), 4.0f - c)});
  const struct {
    const char* name;
    LoadLimits limits;
    std::vector<Span> chains;
    std::size_t rest;  // the first record of the remainder
  } cases[] = {
      {"a chain end past the chain limit", {.chains = 2}, {{1, 3, 4}, {4, 6, 3}}, 10},
      // The remainder starts with the last point loaded, so that the
      // segment from it to the next point is cut in the next cycle.
      {"a point past the point limit", {.points = 4}, {{1, 3, 4}, {4, 5, 3}}, 7},
      {"a point past the point limit at a chain's start", {.points = 3}, {{1, 3, 4}}, 6},
      {"a chain end past the end limit", {.points_at_end = 5}, {{1, 3, 4}, {4, 6, 3}}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded = load(records, true, c.limits);
    EXPECT_TRUE(loaded.stopped);
    EXPECT_EQ(spans(loaded.tables), c.chains);
    loaded = load(records, false, c.limits);
    EXPECT_FALSE(loaded.stopped);
    EXPECT_EQ(loaded.tables.nch, 4);

    // The rest goes unchanged to the remainder file; a chain cut by the
    // point limit goes on there without a separator.
    settings_.remainder = false;
    EXPECT_EQ(pass(join_mode, 1, records, c.limits), join_mode);
    EXPECT_TRUE(settings_.remainder);
    EXPECT_EQ(read_records("tslcon.tmp"), Records(records.begin() + static_cast<std::ptrdiff_t>(c.rest), records.end()));
    Records kept;
    for (const Span& chain_span : c.chains)
      kept = joined({kept, chain(row(0, 4.0f - chain_span.z, chain_span.last - chain_span.first + 1), chain_span.z)});
    EXPECT_EQ(read_records("tslcon.sup"), kept);
  }
  settings_.remainder = false;
  pass(join_mode, 2, records, {.chains = 2});
  EXPECT_FALSE(settings_.remainder);
  EXPECT_EQ(read_records("tslcon.sup").size(), records.size());
}

// Later passes load every chain, also past the 20000 that the first pass
// of a cycle never reaches but a split into pieces may.
TEST_F(PassEngine, TheChainLimitKeeps9998ChainsOfAFirstPass) {
  Records records;
  for (int c = 0; c < 25000; ++c) {
    const float y = static_cast<float>(c);
    records.insert(records.end(), {clearance(0, y, 0), cut(0, y, 1), cut(1, y, 1)});
  }
  // The default limits apply here. 9998 chains of two points make 19996 points, far below both
  // point limits, so the chain limit is the one that stops the loading.
  const Loaded loaded = load(records, true);
  EXPECT_TRUE(loaded.stopped);
  EXPECT_EQ(loaded.tables.nch, 9998);
  const Loaded all = load(records, false);
  EXPECT_EQ(all.tables.nch, 25000);
  EXPECT_EQ(all.tables.npts, 50000);
  EXPECT_EQ(all.tables.y[50000], 24999.0f);
}

// Chain A along y = 0 from 0 to 10, chain B from a gap beyond its end.
TEST_F(PassEngine, TheJoinPassPutsInFrontOfAChainTheOneThatEndsAtItsStart) {
  // Chain A ends at (10, 0), so the start of B gives the gap: 11.5 is 1.5 d. The join distance is
  // the smaller of 2 d times the pass number and 4 d, and a gap equal to it does not join. In the
  // last case A's end is 0.5 from both the start and the end of B, and a tie does not join either.
  const Records a = chain(row(0, 0, 11), 5);
  const struct {
    const char* name;
    int pass;
    Records b;
    bool joins;
  } cases[] = {
      {"1.5 d in pass 1 (2 d)", 1, chain(row(11.5f, 0, 3), 5), true},
      {"3 d in pass 1", 1, chain(row(13, 0, 3), 5), false},
      {"3 d in pass 2 (4 d)", 2, chain(row(13, 0, 3), 5), true},
      {"3 d in pass 7, still 4 d", 7, chain(row(13, 0, 3), 5), true},
      {"4 d in pass 2", 2, chain(row(14, 0, 3), 5), false},
      {"another height", 1, chain(row(11.5f, 0, 3), 4.99f), false},
      {"its own end as near", 1, chain({{10.5f, 0}, {10, 0.5f}}, 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As the ordering leaves them: the separators at height 0.
    Records in = joined({a, c.b});
    // The heights of the separators must not matter for joining, and the pass has to write them at
    // the height of the chain, as expected holds them.
    for (PathRecord& r : in)
      if (r.kind == move_kind::clearance) r.z = 0.0f;
    EXPECT_EQ(pass(join_mode, c.pass, in), c.joins ? joined_mode : join_mode);
    Records expected = joined({a, c.b});
    // A join drops the closing separator of A and the opening one of B, so the points of both run
    // on as one chain.
    if (c.joins) {
      expected = Records(a.begin(), a.end() - 1);
      expected.insert(expected.end(), c.b.begin() + 1, c.b.end());
    }
    EXPECT_EQ(read_records("tslcon.sup"), expected);
  }
}

TEST_F(PassEngine, AChainJoinsOneOtherAPass) {
  const Records a = chain(row(0, 0, 3), 5), b = chain(row(3, 0, 3), 5), c = chain(row(6, 0, 3), 5);
  // c takes b; b, taken, is no longer free for a.
  EXPECT_EQ(pass(join_mode, 1, joined({c, b, a})), joined_mode);
  const Records bc = chain(joined_points({row(3, 0, 3), row(6, 0, 3)}), 5);
  EXPECT_EQ(read_records("tslcon.sup"), joined({bc, a}));
  // A second pass finishes what the first could not: bc now starts at x = 3 and a, ending at x =
  // 2, is free. The third pass has a single chain left and returns join_mode, the sign that ends a
  // join series.
  EXPECT_EQ(pass(join_mode, 2, joined({bc, a})), joined_mode);
  EXPECT_EQ(read_records("tslcon.sup"), chain(joined_points({row(0, 0, 3), row(3, 0, 3), row(6, 0, 3)}), 5));
  EXPECT_EQ(pass(join_mode, 3, read_records("tslcon.sup")), join_mode);
}

// The pairing as the join pass first did it: every chain against every
// other, the losing ones given the best so far plus a margin.
bool pair_every_two(PassTables& t, float join_distance) {
  bool joined = false;
  for (int i = 1; i <= t.nch; ++i) {
    if (t.mark[i] != 0) continue;
    float best = 1000000.0f;
    const int fi = t.first[i];
    const int li = t.last[i];
    for (int j = 1; j <= t.nch; ++j) {
      if (j == i || t.mark[j] != 0 || t.z[j] != t.z[i]) continue;
      const int lj = t.last[j];
      float dd = zwdist(t.x[fi], t.y[fi], 0.0f, t.x[lj], t.y[lj], 0.0f, 0.0f);
      if (dd >= join_distance) continue;
      const float dd2 = zwdist(t.x[li], t.y[li], 0.0f, t.x[lj], t.y[lj], 0.0f, 0.0f);
      if (dd2 <= dd) dd = static_cast<float>(static_cast<double>(best) + 100.0f);
      best = std::min(best, dd);
      if (best == dd) t.partner[i] = j;
    }
    if (t.partner[i] != 0) {
      t.mark[t.partner[i]] = 1;
      t.mark[i] = 2;
      joined = true;
    }
  }
  for (int i = 1; i <= t.nch; ++i)
    if (t.mark[i] == 2) t.mark[i] = 0;
  return joined;
}

// Random chains of two to four points on a coarse lattice (many equal
// distances), at a few heights (0 and -0 among them), a few points off
// the lattice, far away or no number.
PassTables random_chains(std::mt19937& random, int chains) {
  PassTables t;
  const float heights[] = {0.0f, -0.0f, 1.5f, 3.0f, std::numeric_limits<float>::quiet_NaN()};
  std::uniform_int_distribution<int> lattice(0, 40), points(2, 4), height(0, 4), odd(0, 60);
  for (int c = 1; c <= chains; ++c) {
    t.first.push_back(static_cast<int>(t.x.size()));
    for (int k = points(random); k > 0; --k) {
      float x = 0.25f * static_cast<float>(lattice(random));
      float y = 0.25f * static_cast<float>(lattice(random));
      switch (odd(random)) {
        case 0: x = 1e30f; break;
        case 1: y = -std::numeric_limits<float>::infinity(); break;
        case 2: x = std::numeric_limits<float>::quiet_NaN(); break;
        case 3: y += 1e-6f; break;
        default: break;
      }
      t.x.push_back(x);
      t.y.push_back(y);
      t.attr.push_back(1);
    }
    t.last.push_back(static_cast<int>(t.x.size()) - 1);
    t.z.push_back(heights[height(random)]);
  }
  t.nch = chains;
  t.npts = static_cast<int>(t.x.size()) - 1;
  t.mark.assign(t.z.size(), 0);
  t.partner.assign(t.z.size(), 0);
  return t;
}

TEST(JoinPairing, EqualsThePairingOfEveryTwoChains) {
  std::mt19937 random(15);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float reaches[] = {0.3f, 0.5f, 0.75f, 2.0f, 7.0f, 0.0f, -1.0f, nan, inf, 1e-30f};
  for (int round = 0; round < 300; ++round) {
    const PassTables tables = random_chains(random, 1 + round % 120);
    for (const float reach : reaches) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", reach " << reach);
      PassTables plain = tables, fast = tables;
      const bool plain_joined = pair_every_two(plain, reach);
      EXPECT_EQ(pair_chains(fast, reach), plain_joined);
      EXPECT_EQ(fast.partner, plain.partner);
      EXPECT_EQ(fast.mark, plain.mark);
    }
  }
}

TEST_F(PassEngine, TheFinalPassWritesTheResultFileAndKeepsItOpen) {
  int mode = final_mode;
  // With no records the pass still writes the head line of the result file, so the text below is
  // that line and the one point added by hand.
  write_records("tslcon.sup", {});
  levpass(mode, 1, levels_, 0.0f, settings_);
  EXPECT_EQ(mode, final_mode);
  // The later cycles' points go on after it.
  ASSERT_TRUE(services::unit_is_open(result_unit));
  facets::ecores(result_unit, 1, 2, 3, move_kind::cut);
  services::close_unit(result_unit);
  EXPECT_EQ(services::testing_support::read_text(tmp("tslcon.sup")),
            "      2.00         0         0     0\r\n     1.000     2.000     3.000 -1003\r\n");

  // A later cycle's result file is closed at the end of its pass.
  settings_.int_file = true;
  // With int_file set the pass reads and writes tslcon.int instead of tslcon.sup.
  write_records("tslcon.int", chain(row(0, 0, 6), 5));
  levpass(mode, 1, levels_, 0.0f, settings_);
  EXPECT_FALSE(services::unit_is_open(result_unit));
  const std::string text = services::testing_support::read_text(tmp("tslcon.int"));
  // The head line is 36 characters and the line end two, 38 in all.
  EXPECT_EQ(text.substr(0, 38), "      2.00         0         0     0\r\n");
  EXPECT_NE(text.find("     1.000     0.000     5.000 -1003\r\n"), std::string::npos);
}

// As the steep pass leaves a lone steep point at the end of its output:
// the final pass writes the path of the chains before it only, also where
// it keeps the chains of every size.
TEST_F(PassEngine, TheFinalPassLeavesOutALastChainOfOnePoint) {
  settings_.keep_all = true;
  const Records a = chain(row(0, 0, 6), 5);
  const Records lone_endings[] = {chain({{9, 9}}, 5), {clearance(9, 9, 5), cut(9, 9, 5)}};
  int mode = final_mode;
  write_records("tslcon.sup", a);
  levpass(mode, 3, levels_, 0.0f, settings_);
  services::close_unit(result_unit);
  const std::string expected = services::testing_support::read_text(tmp("tslcon.sup"));
  ASSERT_NE(expected.find(" -1003\r\n"), std::string::npos) << expected;
  for (const Records& lone : lone_endings) {
    write_records("tslcon.sup", joined({a, lone}));
    levpass(mode, 3, levels_, 0.0f, settings_);
    services::close_unit(result_unit);
    EXPECT_EQ(services::testing_support::read_text(tmp("tslcon.sup")), expected);
  }
}

TEST_F(PassEngine, TheFirstPassShowsTheHeightsOfTheFirstAndLastChain) {
  const Records records = joined({chain(row(0, 0, 2), 10), chain(row(0, 5, 2), 7.5f), chain(row(0, 9, 2), 5)});
  // Only pass 1 writes the heights. The exact comparison below covers both passes, so a second
  // line from pass 2 would fail it.
  pass(join_mode, 1, records);
  pass(join_mode, 2, records);
  const std::string shown = console_.bytes();
  EXPECT_EQ(shown, "Zmax =    10.00   Zmin =     5.00\n    ");
}

}  // namespace
}  // namespace levelpath
