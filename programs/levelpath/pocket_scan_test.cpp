#include "programs/levelpath/pocket_scan.h"

#include <gtest/gtest.h>

#include "programs/levelpath/pocket_test_support.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using testing::closed;
using testing::Outline;
using Path = std::vector<std::vector<PocketPathRecord>>;
using Groups = std::vector<std::vector<GroupRecord>>;

const Outline square = closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
const Outline island = closed({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
const Outline l_shape = closed({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});

struct Settings {
  int widen = 0;
  float r = 1.0f;
  int axis = 1;
  int mode = 2;
  float step = 2.0f;
  float lmax = 100.0f;
  int dir = 1;
  float offset = 1.0f;
};

Path at_z(const Groups& groups) {
  Path out;
  for (const auto& g : groups) {
    out.emplace_back();
    for (const GroupRecord& r : g) out.back().push_back({r.x, r.y, 5.0f, r.contour});
  }
  return out;
}

class PocketScan : public testing::PocketFiles {
 protected:
  // Runs pkscan on the contours; s.widen and s.dir take the values it
  // gives back.
  int scan(const std::vector<Outline>& contours, Settings& s) {
    write_contours(contours);
    return run([&] { pkscan(s.widen, s.r, s.axis, s.mode, s.step, s.lmax, s.dir, s.offset); });
  }
  Path scanned(const std::vector<Outline>& contours, Settings s) {
    EXPECT_EQ(scan(contours, s), 0);
    EXPECT_EQ(s.widen, 1);
    EXPECT_FALSE(exists("pk.tmp"));
    EXPECT_FALSE(exists("intsec.tmp"));
    return path_groups();
  }
};

// Lines x = 1, 3, ..., 9 across the square, each joined to the one before
// at the side where the zigzag turns.
const Groups square_zigzag = {
    {{1, 0, 1}, {1, 10, 1}},
    {{1, 10, 1}, {3, 10, 1}, {3, 0, 1}},
    {{3, 0, 1}, {5, 0, 1}, {5, 10, 1}},
    {{5, 10, 1}, {7, 10, 1}, {7, 0, 1}},
    {{7, 0, 1}, {9, 0, 1}, {9, 10, 1}},
};

TEST_F(PocketScan, SquareZigzagPathBytes) {
  Settings s{.mode = 4};
  ASSERT_EQ(scan({square}, s), 0);
  EXPECT_EQ(bytes("pm.tmp"), path_bytes(at_z(square_zigzag)));
  EXPECT_EQ(s.widen, 1);
  EXPECT_EQ(s.dir, -1);  // turned round after each of the five lines
  EXPECT_FALSE(exists("pk.tmp"));
  EXPECT_FALSE(exists("intsec.tmp"));
}

TEST_F(PocketScan, TraversalAlternatesOnlyInModes2And4) {
  const Groups one_way = {
      {{1, 0, 1}, {1, 10, 1}},
      {{1, 0, 1}, {3, 0, 1}, {3, 10, 1}},
      {{3, 0, 1}, {5, 0, 1}, {5, 10, 1}},
      {{5, 0, 1}, {7, 0, 1}, {7, 10, 1}},
      {{7, 0, 1}, {9, 0, 1}, {9, 10, 1}},
  };
  const Groups one_way_unlinked = {{{1, 0, 1}, {1, 10, 1}},
                                   {{3, 0, 1}, {3, 10, 1}},
                                   {{5, 0, 1}, {5, 10, 1}},
                                   {{7, 0, 1}, {7, 10, 1}},
                                   {{9, 0, 1}, {9, 10, 1}}};
  const struct {
    const char* name;
    Settings settings;
    Groups groups;
  } cases[] = {
      {"zigzag, linked in order", {.mode = 2}, square_zigzag},
      {"one way", {.mode = 1}, one_way},
      {"one way, links of 2 beyond lmax", {.mode = 1, .lmax = 1.5f}, one_way_unlinked},
  };
  for (const auto& c : cases) EXPECT_EQ(scanned({square}, c.settings), at_z(c.groups)) << c.name;
}

TEST_F(PocketScan, PocketWithAnIsland) {
  // The line x = 5 has two segments, below and above the island (contour
  // 2). The group from the line x = 7 would come nearest after the lower
  // one but waits for the upper one, which lies on the line before it.
  const Groups groups = {
      {{1, 0, 1}, {1, 10, 1}}, {{1, 10, 1}, {3, 10, 1}, {3, 0, 1}}, {{3, 0, 1}, {5, 0, 1}, {5, 4, 2}},
      {{5, 6, 2}, {5, 10, 1}}, {{5, 10, 1}, {7, 10, 1}, {7, 0, 1}}, {{7, 0, 1}, {9, 0, 1}, {9, 10, 1}},
  };
  EXPECT_EQ(scanned({square, island}, {.mode = 2}), at_z(groups));
}

TEST_F(PocketScan, LinesOfConstantYFollowTheContourRoundACorner) {
  // Lines y = 9, 7, ..., 1 downwards. From y = 5 to y = 3 the link runs
  // along the L's inner corner (4, 4) and (10, 4): 8 long, beyond lmax,
  // so that group starts on its own line.
  const Groups groups = {
      {{0, 9, 1}, {4, 9, 1}},  {{4, 9, 1}, {4, 7, 1}, {0, 7, 1}},  {{0, 7, 1}, {0, 5, 1}, {4, 5, 1}},
      {{10, 3, 1}, {0, 3, 1}}, {{0, 3, 1}, {0, 1, 1}, {10, 1, 1}},
  };
  EXPECT_EQ(scanned({l_shape}, {.axis = 2, .mode = 2, .lmax = 5.0f}), at_z(groups));
  Groups kept = groups;
  kept[3] = {{4, 5, 1}, {4, 4, 1}, {10, 4, 1}, {10, 3, 1}, {0, 3, 1}};
  EXPECT_EQ(scanned({l_shape}, {.axis = 2, .mode = 2, .lmax = 8.5f}), at_z(kept));
}

TEST_F(PocketScan, WidenedBoxPullsTheLastLineBackInside) {
  // Widened by r = 4 the box reaches x = 14; lines from 1.5 by 2. The line
  // 13.5 goes back to 14 - 4 - 0.2 = 9.8, and its link starts on the last
  // line that met the pocket (9.5), not on the empty line 11.5 between.
  const float pulled = services::stored(14.0 - 4.0 - services::ext{0.2f});
  const Groups groups = {
      {{1.5f, 0, 1}, {1.5f, 10, 1}},
      {{1.5f, 10, 1}, {3.5f, 10, 1}, {3.5f, 0, 1}},
      {{3.5f, 0, 1}, {5.5f, 0, 1}, {5.5f, 10, 1}},
      {{5.5f, 10, 1}, {7.5f, 10, 1}, {7.5f, 0, 1}},
      {{7.5f, 0, 1}, {9.5f, 0, 1}, {9.5f, 10, 1}},
      {{9.5f, 10, 1}, {pulled, 10, 1}, {pulled, 0, 1}},
  };
  EXPECT_EQ(scanned({square}, {.widen = 1, .r = 4, .mode = 4, .offset = 5.5f}), at_z(groups));
  // From 14 the pull-back would be 4.2, more than r: the line stays
  // outside the pocket and the path ends with the line 8, downwards.
  const Path path = scanned({square}, {.widen = 1, .r = 4, .mode = 4, .offset = 6.0f});
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path.back().back(), (PocketPathRecord{8, 0, 5, 1}));
}

TEST_F(PocketScan, LinkStartsOneSpacingBackFromTheLine) {
  // Lines 0.1, 0.4, 0.7 by 0.3: each link starts at the line's x less the
  // spacing, which as a 32-bit real is not quite the line before.
  using services::ext;
  using services::stored;
  const Outline unit_square = closed({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const float step = 0.3f;
  const float x1 = 0.1f, x2 = stored(ext{x1} + step), x3 = stored(ext{x2} + step);
  const Groups groups = {
      {{x1, 0, 1}, {x1, 1, 1}},
      {{stored(ext{x2} - step), 1, 1}, {x2, 1, 1}, {x2, 0, 1}},
      {{stored(ext{x3} - step), 0, 1}, {x3, 0, 1}, {x3, 1, 1}},
  };
  ASSERT_NE(groups[1].front().x, x1);
  EXPECT_EQ(scanned({unit_square}, {.mode = 4, .step = step, .offset = 0.1f}), at_z(groups));
}

TEST_F(PocketScan, PocketNarrowerThanTheOffsetLeavesNoGroups) {
  const Outline slot = closed({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  Settings s{.mode = 1, .offset = 2.0f};
  // Nor does a path of an earlier run stay to pass for this one's.
  std::ofstream(tmp("pm.tmp")) << "an earlier run's path";
  ASSERT_EQ(scan({slot}, s), 0);
  EXPECT_EQ(s.widen, 0);
  EXPECT_FALSE(exists("intsec.tmp"));
  EXPECT_FALSE(exists("pm.tmp"));
  // Mode 2 keeps them.
  Settings zigzag{.mode = 2, .offset = 2.0f};
  EXPECT_EQ(scanned({slot}, zigzag).size(), 4u);
}

TEST_F(PocketScan, ContourOfFewerThanThreePointsAtTheStartJoinsTheNext) {
  // The separator after two points is passed over: one contour, the square.
  const Path path = scanned({{{0, 0}, {10, 0}}, {{10, 10}, {0, 10}, {0, 0}}}, {.mode = 4});
  EXPECT_EQ(path, at_z(square_zigzag));
}

TEST_F(PocketScan, OddCountMovesTheLineOffTheOpenEnd) {
  // An open piece ending at x = 3.005 makes the count on x = 3 odd; at
  // x = 3.01 it is even again, and the segment keeps the line's x.
  const Outline short_piece = {{2, 3}, {3.005f, 3}};
  EXPECT_EQ(scanned({square, short_piece}, {.mode = 4}), at_z(square_zigzag));
  // A piece across the lines 3, 5 and 7 keeps them odd for a whole
  // spacing: they are left out. The line 9 moves off the piece's end at
  // 9.5 and joins up with the line 1.
  const Outline long_piece = {{2, 3}, {9.5f, 3}};
  const Groups groups = {{{1, 0, 1}, {1, 10, 1}}, {{1, 10, 1}, {9, 10, 1}, {9, 0, 1}}};
  EXPECT_EQ(scanned({square, long_piece}, {.mode = 4}), at_z(groups));
}

TEST_F(PocketScan, MoreThan10000PointsStop) {
  for (const int points : {10000, 10001}) {
    SCOPED_TRACE(points);
    Outline many;
    for (int i = 0; i < points - 4; ++i) many.push_back({static_cast<float>(i) * 0.001f, 0});
    for (auto p : Outline{{10, 0}, {10, 10}, {0, 10}, {0, 0}}) many.push_back(p);
    Settings s{.mode = 4};
    const int status = scan({many}, s);
    if (points == 10000) {
      EXPECT_EQ(status, 0);
    } else {
      EXPECT_EQ(status, services::stop_status);
      EXPECT_NE(console_.bytes().find("depassement !\nStop - Program terminated."), std::string::npos);
    }
  }
}

TEST_F(PocketScan, MissingContoursStop) {
  Settings s;
  EXPECT_EQ(run([&] { pkscan(s.widen, s.r, s.axis, s.mode, s.step, s.lmax, s.dir, s.offset); }), services::stop_status);
  EXPECT_NE(console_.bytes().find("File pk.tmp not found !\nStop"), std::string::npos) << console_.bytes();
  EXPECT_FALSE(exists("intsec.tmp"));
}

}  // namespace
}  // namespace levelpath
