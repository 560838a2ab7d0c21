// The final pass on small working files over a plate below the chains:
// the order in which the chains are machined, the move kind of every
// point written, the links between chains and the retract to the safe Z.
#include "programs/levelpath/final_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "programs/levelpath/entry_test_support.h"
#include "programs/levelpath/pass_engine.h"
#include "programs/levelpath/pass_test_support.h"
#include "services/program_stop.h"

namespace levelpath {
namespace {

using testing::chain;
using testing::joined;
using testing::Point;
using testing::Records;
using testing::row;
namespace move_kind = facets::move_kind;

constexpr int cut = move_kind::cut;
constexpr int approach = move_kind::approach;
constexpr int clear = move_kind::clearance;

struct PathLine {
  float x, y, z;
  int kind;
};

// The point lines of a result file, after its header line.
std::vector<PathLine> path_lines(const std::string& text) {
  std::vector<PathLine> lines;
  std::size_t at = text.find("\r\n");
  while (at != std::string::npos && at + 2 < text.size()) {
    const std::string line = text.substr(at + 2, 36);
    lines.push_back({std::stof(line.substr(0, 10)), std::stof(line.substr(10, 10)), std::stof(line.substr(20, 10)),
                     std::stoi(line.substr(30, 6))});
    at = text.find("\r\n", at + 2);
  }
  return lines;
}

void expect_lines(const std::vector<PathLine>& got, const std::vector<PathLine>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, expected[i].x, 0.0015);
    EXPECT_NEAR(got[i].y, expected[i].y, 0.0015);
    EXPECT_NEAR(got[i].z, expected[i].z, 0.0015);
    EXPECT_EQ(got[i].kind, expected[i].kind);
  }
}

// The square (x0, y0) .. (x0 + s, y0 + s), counter-clockwise, closed.
std::vector<Point> square(float x0, float y0, float s) {
  return {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}, {x0, y0}};
}

// The heights of the chains in the order their cut points come.
std::vector<float> chain_order(const std::vector<PathLine>& lines) {
  std::vector<float> heights;
  for (const PathLine& l : lines)
    if (l.kind == cut && (heights.empty() || heights.back() != l.z)) heights.push_back(l.z);
  return heights;
}

// The tool stands at -10 + 1 + 3 = -6 over the plate when widened by the
// clearance 3: below every chain.
class FinalPassTest : public testing::PassZone {
 protected:
  void SetUp() override {
    ASSERT_EQ(load(testing::plate_base(-10.0f)), 0);
    facets::initool(testing::ball_radius, 0.0f, 1);
    settings_.int_file = true;
  }
  void levels(const std::vector<float>& lev) {
    levels_.nlev = static_cast<int>(lev.size());
    for (std::size_t i = 0; i < lev.size(); ++i) {
      levels_.lev[i + 1] = lev[i];
      if (i > 0) settings_.level_gap = std::max(settings_.level_gap, std::abs(lev[i] - lev[i - 1]));
    }
  }
  std::vector<PathLine> run(const Records& records, float margin = 2.0f) {
    write_records("tslcon.int", records);
    int mode = final_mode;
    levpass(mode, 2, levels_, margin, settings_);
    return path_lines(services::testing_support::read_text(tmp("tslcon.int")));
  }
};

// The first chain is reached from the start by the move to above its
// entry at the safe Z and the descent, never by a move at a link height.
TEST_F(FinalPassTest, OneChainComesDownFromTheSafeZAndGoesBackUp) {
  levels({5});
  expect_lines(run(chain(row(0, 0, 6), 5)), {{0, 0, 50, clear},
                                             {0, 0, 5.2f, clear},
                                             {0, 0, 5, approach},
                                             {0, 0, 5, approach},
                                             {1, 0, 5, cut},
                                             {2, 0, 5, cut},
                                             {3, 0, 5, cut},
                                             {4, 0, 5, cut},
                                             {5, 0, 5, cut},
                                             {5, 0, 50, clear}});
  EXPECT_NE(console_.bytes().find("    1 (    1    1    0 )"), std::string::npos) << console_.bytes();
}

TEST_F(FinalPassTest, ChainsGoDownLevelByLevelUnlessKeptInIndexOrder) {
  levels({10, 5, 0});
  const Records chains = joined({chain(row(0, 0, 6), 10), chain(row(0, 1, 6), 0), chain(row(0, 2, 6), 5)});
  const struct {
    int mode;
    std::vector<float> order;
  } cases[] = {{1, {10, 5, 0}}, {2, {10, 0, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    settings_.ordering_mode = c.mode;
    EXPECT_EQ(chain_order(run(chains)), c.order);
  }
}

// The search looks only below the current height; a chain above it comes
// when nothing below is left, in index order.
TEST_F(FinalPassTest, AChainAboveIsReachedOnlyInIndexOrder) {
  levels({10, 5, 0});
  const auto lines = run(joined({chain(row(0, 0, 6), 5), chain(row(0, 20, 6), 10), chain(row(0, 2, 6), 0)}));
  EXPECT_EQ(chain_order(lines), (std::vector<float>{5, 0, 10}));
  EXPECT_EQ(lines.back().z, 50.0f);
  EXPECT_EQ(lines.back().kind, clear);
}

// A chain found nearest is given up while another at or above its height
// lies against it within the margin.
TEST_F(FinalPassTest, AChainWithAnotherAgainstItAboveWaits) {
  levels({10, 5});
  const struct {
    float y;
    std::vector<float> ys;
  } cases[] = {{2.5f, {0, 2.5f, 1}}, {4.0f, {0, 1, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const auto lines = run(joined({chain(row(0, 0, 6), 10), chain(row(0, c.y, 6), 5), chain(row(0, 1, 6), 5)}));
    std::vector<float> ys;
    for (const PathLine& l : lines)
      if (l.kind == cut && (ys.empty() || ys.back() != l.y)) ys.push_back(l.y);
    EXPECT_EQ(ys, c.ys);
  }
}

TEST_F(FinalPassTest, TinyChainsAreWrittenOnlyWhenAllAreKept) {
  levels({5});
  const Records chains = joined({chain(row(0, 0, 6), 5), chain(row(0, 3, 2), 5)});
  for (bool keep_all : {false, true}) {
    SCOPED_TRACE(keep_all);
    settings_.keep_all = keep_all;
    const auto lines = run(chains);
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const PathLine& l) { return l.y == 3.0f; }), keep_all);
  }
}

// A closed chain is entered by a ramp along itself: down to its level at
// the ramp's end, then the whole loop, cut at the level.
TEST_F(FinalPassTest, AClosedChainRampsDownAlongItselfThenCutsTheLoop) {
  levels({5, 0});
  const auto lines = run(chain(square(0, 0, 10), 0));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].kind, clear);
  EXPECT_EQ(lines[0].z, 50.0f);
  EXPECT_EQ(lines[1].kind, clear);
  EXPECT_NEAR(lines[1].z, 5.2f, 1e-3);
  std::size_t i = 2;
  for (; i < lines.size() && lines[i].kind == approach; ++i)
    if (i > 2) {
      EXPECT_LE(lines[i].z, lines[i - 1].z) << i;
    }
  ASSERT_GT(i, 3u);
  EXPECT_NEAR(lines[2].z, 5.0f, 1e-3);
  const PathLine ramp_end = lines[i - 1];
  EXPECT_EQ(ramp_end.z, 0.0f);
  std::size_t corners = 0;
  for (; i < lines.size() && lines[i].kind == cut; ++i) {
    EXPECT_EQ(lines[i].z, 0.0f);
    if ((lines[i].x == 0 || lines[i].x == 10) && (lines[i].y == 0 || lines[i].y == 10)) ++corners;
  }
  EXPECT_GE(corners, 4u);
  EXPECT_EQ(lines[i - 1].x, ramp_end.x);
  EXPECT_EQ(lines[i - 1].y, ramp_end.y);
  ASSERT_EQ(i + 1, lines.size());
  EXPECT_EQ(lines[i].kind, clear);
  EXPECT_EQ(lines[i].z, 50.0f);
}

// A link passes 2 above the highest contact on its way, here at least two
// level gaps above the next chain; one 500 long or more at the safe Z.
TEST_F(FinalPassTest, ALinkPassesAboveThePartOrAtTheSafeZWhenLong) {
  levels({5, 0});
  const struct {
    float x;
    float zlink;
  } cases[] = {{30, 10}, {600, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const auto lines = run(joined({chain(row(0, 0, 6), 5), chain(row(c.x, 0, 6), 0)}));
    ASSERT_EQ(lines.size(), 2u + 2u + 5u + 3u + 2u + 5u + 1u);
    expect_lines({lines.begin() + 9, lines.begin() + 14}, {{5, 0, c.zlink, clear},
                                                           {c.x, 0, c.zlink, clear},
                                                           {c.x, 0, 5.2f, clear},
                                                           {c.x, 0, 5, approach},
                                                           {c.x, 0, 0, approach}});
  }
}

// The tool at the end of an open chain next to a closed chain below it
// goes straight into the closed chain's ramp, without a clearance link.
TEST_F(FinalPassTest, AClosedChainBesideTheToolIsEnteredWithoutALink) {
  levels({5, 0});
  const auto lines = run(joined({chain(row(-5, -1, 6), 5), chain(square(0, 0, 10), 0)}));
  const auto clearances = std::count_if(lines.begin(), lines.end(), [](const PathLine& l) { return l.kind == clear; });
  EXPECT_EQ(clearances, 3);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[8].kind, cut);
  EXPECT_EQ(lines[8].x, 0.0f);
  EXPECT_EQ(lines[8].y, -1.0f);
  EXPECT_EQ(lines[9].kind, approach);
  EXPECT_NEAR(lines[9].z, 5.0f, 1e-3);
  EXPECT_EQ(lines.back().kind, clear);
}

// A closed chain too long for the ramp's polyline stops the program and
// leaves no half-made tool path behind.
TEST_F(FinalPassTest, AClosedChainOfMoreThan9997PointsStops) {
  levels({5, 0});
  settings_.int_file = false;
  std::vector<Point> loop;
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < 2500; ++i) {
      const float a = static_cast<float>(i) * 0.004f;
      const float corner[4][2] = {{a, 0}, {10, a}, {10 - a, 10}, {0, 10 - a}};
      loop.push_back({corner[side][0], corner[side][1]});
    }
  loop.push_back(loop.front());
  write_records("tslcon.sup", chain(loop, 0));
  int mode = final_mode;
  EXPECT_THROW(levpass(mode, 2, levels_, 2.0f, settings_), services::RunStop);
  EXPECT_NE(console_.bytes().find("ia >9999"), std::string::npos);
  EXPECT_FALSE(testing::file_exists(working_file_name));
}

TEST(Levabove, IsTheLevelAboveOrTheGapAboveTheFirst) {
  LevelTable levels;
  levels.nlev = 3;
  levels.lev[1] = 10;
  levels.lev[2] = 7;
  levels.lev[3] = 4;
  const struct { float zc, z; } cases[] = {{10, 13}, {7.005f, 10}, {4, 7}, {5.5f, 8.5f}};
  for (const auto& c : cases) EXPECT_EQ(levabove(levels, c.zc, 3.0f), c.z) << c.zc;
}

TEST(Ptattr, IsTheInnerKindOnAPointOfTheRange) {
  const std::vector<float> x{0, 1, 2}, y{0, 0, 0};
  const geometry::PointsView pts(3, x, y);
  EXPECT_EQ(ptattr(pts, 2, 3, 1.009f, 0.009f, cut, approach), cut);
  EXPECT_EQ(ptattr(pts, 2, 3, 1.02f, 0.0f, cut, approach), approach);
  EXPECT_EQ(ptattr(pts, 2, 3, 0.0f, 0.0f, cut, approach), approach);
}

}  // namespace
}  // namespace levelpath
