#include "programs/levelpath/steep_pieces.h"

#include <gtest/gtest.h>

#include "programs/chain_files/xyz_file.h"
#include "programs/levelpath/pass_engine.h"
#include "programs/levelpath/pass_test_support.h"

namespace levelpath {
namespace {

using chain_files::PathRecord;
using chain_files::XyzRecord;
namespace move_kind = facets::move_kind;
using testing::chain;
using testing::clearance;
using testing::cut;
using testing::joined;
using testing::Point;
using testing::Records;
using testing::row;

// Points along y = 0, x = 0, 1, 2, ... with the attributes given.
std::vector<Point> attributed(const std::vector<std::int16_t>& attributes) {
  std::vector<Point> points;
  for (std::size_t i = 0; i < attributes.size(); ++i) points.push_back({static_cast<float>(i), 0.0f, attributes[i]});
  return points;
}

// The square of side 10 from (0, 0), counter-clockwise, a point every 1.
std::vector<Point> square(std::int16_t attribute = 1) {
  std::vector<Point> p;
  for (int i = 0; i < 10; ++i) p.push_back({static_cast<float>(i), 0, attribute});
  for (int i = 0; i < 10; ++i) p.push_back({10, static_cast<float>(i), attribute});
  for (int i = 10; i > 0; --i) p.push_back({static_cast<float>(i), 10, attribute});
  for (int i = 10; i > 0; --i) p.push_back({0, static_cast<float>(i), attribute});
  return p;
}

class SteepPass : public testing::PassZone {
 protected:
  SteepPass() { settings_.flat_size = 2.0f; }

  Records run(const Records& in) {
    write_records("tslcon.sup", in);
    int mode = steep_mode;
    levpass(mode, 2, levels_, 0.0f, settings_);
    EXPECT_EQ(mode, steep_mode);
    return read_records("tslcon.sup");
  }
  std::vector<XyzRecord> samples() const {
    const chain_files::OpenUnit file(chain_files::reading(tmp("zplat.tmp"), services::Form::unformatted));
    std::vector<XyzRecord> out;
    XyzRecord r;
    while (file.open() && chain_files::read_xyz(file.unit(), r) == services::IoStatus::ok) out.push_back(r);
    return out;
  }
  // A piece as this pass writes it: separators at the safe Z.
  Records piece(const std::vector<Point>& points, float z) const {
    Records r = chain(points, z);
    r.front().z = r.back().z = settings_.safe_z;
    return r;
  }
};

TEST_F(SteepPass, ShortShallowRunsBetweenSteepPointsBecomeSteep) {
  settings_.gap_length = 3.0f;
  const struct {
    const char* name;
    std::vector<std::int16_t> in, out;
  } cases[] = {
      {"a run of length 2", {1, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 1, 1}},
      {"a run of length 3", {1, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 1, 1}},
      {"a run of length 4", {1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}},
      {"a run at the start of an open chain", {0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1}},
      {"a run at the end of an open chain", {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0}},
      // Ends 4 apart: closed within 4.1 d, so the start run is filled.
      {"a run at the start of a chain closed within 4.1 d", {0, 0, 1, 1, 1}, {1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> points = attributed(c.in);
    Records out = run(chain(points, 5));
    std::vector<std::int16_t> attributes;
    for (const PathRecord& r : out)
      if (r.kind == move_kind::cut) attributes.push_back(r.attribute);
    std::vector<std::int16_t> expected;
    for (std::int16_t a : c.out)
      if (a != 0) expected.push_back(a);
    EXPECT_EQ(attributes, expected);
  }
}

TEST_F(SteepPass, AClosedChainFillsTheRunsAcrossItsClosure) {
  // Shallow at the start and at the end of a closed square: one run round
  // the closing point, 2 + 2 long.
  std::vector<Point> p = square();
  p.push_back(p.front());
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, p.size() - 3, p.size() - 2, p.size() - 1}) p[k].attribute = 0;
  PassTables t;
  t.npts = static_cast<int>(p.size());
  for (const Point& q : p) {
    t.x.push_back(q.x);
    t.y.push_back(q.y);
    t.attr.push_back(q.attribute);
  }
  t.nch = 1;
  t.first.push_back(1);
  t.last.push_back(t.npts);
  t.z.push_back(5);
  settings_.gap_length = 3.0f;
  fill_gaps(t, settings_, pass_constants(settings_, 1));
  // The start run is filled from the steep point before it; the first
  // point takes the attribute of the second, and the end run follows.
  EXPECT_EQ(std::count(t.attr.begin() + 1, t.attr.end(), 0), 0);
}

TEST_F(SteepPass, ALongShallowRunSplitsTheChainIntoPieces) {
  settings_.gap_length = 3.0f;
  const Records out = run(chain(attributed({1, 1, 0, 0, 0, 0, 1, 1}), 5));
  const std::vector<Point> p = attributed({1, 1, 0, 0, 0, 0, 1, 1});
  EXPECT_EQ(out, joined({piece({p[0], p[1]}, 5), piece({p[6], p[7]}, 5)}));
}

TEST_F(SteepPass, ChainsWithoutSteepPointsAreNeitherWrittenNorSampled) {
  EXPECT_EQ(run(chain(row(0, 0, 5, 1.0f, 0), 5)), Records{});
  EXPECT_EQ(samples(), std::vector<XyzRecord>{});
}

TEST_F(SteepPass, AClosedSteepChainEndsOnItsFirstPoint) {
  std::vector<Point> p = square();
  p.push_back(p.front());
  Records expected = piece(p, 5);
  expected.insert(expected.end() - 1, cut(0, 0, 5));
  EXPECT_EQ(run(chain(p, 5)), expected);
}

// Only a chain without any shallow point goes back to its first point: a
// closed chain whose steep part starts later ends on its last point, also
// when no shallow point has ended a piece before.
TEST_F(SteepPass, AClosedChainWithAShallowStartDoesNotEndOnItsFirstPoint) {
  settings_.gap_length = 3.0f;
  std::vector<Point> p = square();
  p.push_back(p.front());
  for (std::size_t k = 0; k < 5; ++k) p[k].attribute = 0;  // a run of 4, too long to fill
  EXPECT_EQ(run(chain(p, 5)), piece(std::vector<Point>(p.begin() + 5, p.end()), 5));
}

TEST_F(SteepPass, AClosedChainThatOverlapsItsStartStopsNearIt) {
  // Round the square and on past the start: the first point that lies
  // within d of the start, nearer than the last point, with the rest
  // within 4.1 d, ends the piece, which then closes on the start.
  std::vector<Point> p = square();
  p.push_back({0.5f, 0.2f});
  p.push_back({1.5f, 0});
  p.push_back({2.5f, 0});
  Records expected = piece(std::vector<Point>(p.begin(), p.end() - 3), 5);
  expected.insert(expected.end() - 1, cut(0, 0, 5));
  expected.back() = clearance(0, 0, settings_.safe_z);
  EXPECT_EQ(run(chain(p, 5)), expected);
}

TEST_F(SteepPass, SmallClosedChainsAreDroppedUnlessAllAreKept) {
  const std::vector<Point> small{{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  const Records in = joined({chain(small, 5), chain(row(0, 5, 3), 5)});
  settings_.keep_all = false;
  EXPECT_EQ(run(in), piece(row(0, 5, 3), 5));
  settings_.keep_all = true;
  EXPECT_EQ(run(in), joined({piece(small, 5), piece(row(0, 5, 3), 5)}));
  // Nothing to sample when every chain is kept: the marker alone.
  EXPECT_EQ(samples(), std::vector<XyzRecord>{chain_files::xyz_separator});
}

TEST_F(SteepPass, ShallowPointsNearTheSteepOnesAreSampled) {
  // Steep at x = 0, 1, 2, shallow on to x = 30; the reach is
  // max(2 clearance, level gap / tan A) + 10 d = 16.
  settings_.keep_all = false;
  settings_.clearance = 3.0f;
  settings_.level_gap = 0.0f;
  const std::vector<Point> p{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  run(chain(p, 7));
  const std::vector<XyzRecord> s = samples();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), (XyzRecord{2, 0, 7}));
  float highest = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].z, 7.0f);
    EXPECT_EQ(s[i].y, 0.0f);
    if (i > 0) {
      EXPECT_GT(s[i].x, s[i - 1].x);  // a sample like the one before it is not repeated
    }
    highest = std::max(highest, s[i].x);
  }
  EXPECT_LE(highest, 18.0f);
  EXPECT_GE(highest, 17.5f);
}

}  // namespace
}  // namespace levelpath
