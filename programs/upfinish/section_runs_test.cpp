// The runs that climb one section: the bridges over valleys, the rims
// where a pass stops, the single pass, and the reading of the section
// buffer. Without a facet base every approach is the side entry one step
// before the point.
#include "programs/upfinish/section_runs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "facets/facet_test_support.h"
#include "facets/move_kind.h"
#include "services/file_units.h"
#include "services/program_stop.h"
#include "tests/support/section_profiles.h"

namespace upfinish {
namespace {

namespace move_kind = facets::move_kind;

struct Move {
  float y, z;
  int kind;
  bool operator==(const Move&) const = default;
};

void PrintTo(const Move& m, std::ostream* os) { *os << "(" << m.y << ", " << m.z << ", " << m.kind << ")"; }

class SectionRuns : public facets::testing::FacetZone {
 protected:
  // The section of the heights at y = 0, 1, 2, ...
  static Section climb_of(const std::vector<float>& heights, int imax) {
    Section s;
    for (std::size_t k = 0; k < heights.size(); ++k) {
      s.y.push_back(static_cast<float>(k));
      s.z.push_back(heights[k]);
    }
    s.imax = imax;
    return s;
  }
  // The moves of one pass over the section, the approach moves (every
  // -1001 move and the approach point before a run) left out.
  std::vector<Move> cuts(const Section& s, BridgeLimits limits, bool second_pass) {
    std::vector<Move> all;
    UpwardMoves moves({.clearance = 1.0f, .safe_z = 50.0f},
                      [&all](float, float y, float z, int kind) { all.push_back({y, z, kind}); });
    moves.second_pass = second_pass;
    moves.first_point = false;
    process_section(moves, s, limits, 1);
    std::vector<Move> out;
    for (std::size_t k = 0; k < all.size(); ++k) {
      const bool entry = all[k].kind == move_kind::approach && k + 1 < all.size() &&
                         all[k + 1].kind == move_kind::approach;
      if (all[k].kind != move_kind::clearance && !entry) out.push_back(all[k]);
    }
    return out;
  }
};

TEST_F(SectionRuns, ARisingProfileIsOneRunToItsTopAfterTheApproach) {
  std::vector<Move> all;
  UpwardMoves moves({.clearance = 1.0f, .safe_z = 50.0f},
                    [&all](float, float y, float z, int kind) { all.push_back({y, z, kind}); });
  process_section(moves, climb_of({0, 1, 2, 3}, 4), {1, 1}, 1);
  // Down from the safe Z beside the first point (one profile step to side
  // 1, the lower along coordinates) to the clearance, then in.
  ASSERT_FALSE(all.empty());
  const float entry = all[0].y;
  EXPECT_LT(entry, 0.0f);
  EXPECT_GE(entry, -1.0f);
  const std::vector<Move> expected{{entry, 50, move_kind::clearance}, {entry, 1, move_kind::clearance},
                                   {entry, 0, move_kind::approach},   {0, 0, move_kind::approach},
                                   {1, 1, move_kind::cut},         {2, 2, move_kind::cut},
                                   {3, 3, move_kind::cut}};
  EXPECT_EQ(all, expected);
  EXPECT_EQ(moves.last.y, 3.0f);
  EXPECT_EQ(moves.last.z, 3.0f);
}

TEST_F(SectionRuns, AShallowValleyIsBridgedAtTheHeightBeforeIt) {
  const Section s = climb_of({0, 1, 2, 1.5f, 2.5f, 3}, 6);
  const std::vector<Move> expected{{0, 0, move_kind::approach}, {1, 1, move_kind::cut}, {2, 2, move_kind::cut},
                                   {3.5f, 2, move_kind::cut},   {4, 2.5f, move_kind::cut}, {5, 3, move_kind::cut}};
  EXPECT_EQ(cuts(s, {1, 0.5f}, false), expected);
}

TEST_F(SectionRuns, ADeepWideValleyStopsTheFirstPassAtItsRimAndTheSecondCutsTheFarFlank) {
  const Section s = climb_of({0, 1, 2, -2, -3, -2, 2, 1, 0}, 7);
  const std::vector<Move> first{{0, 0, move_kind::approach}, {1, 1, move_kind::cut}, {2, 2, move_kind::cut}};
  EXPECT_EQ(cuts(s, {1, 1}, false), first);
  const std::vector<Move> second{{8, 0, move_kind::approach}, {7, 1, move_kind::cut}, {6, 2, move_kind::cut}};
  EXPECT_EQ(cuts(s, {1, 1}, true), second);
  // Narrow enough, the same valley is bridged.
  const std::vector<Move> bridged{{0, 0, move_kind::approach}, {1, 1, move_kind::cut}, {2, 2, move_kind::cut},
                                  {6, 2, move_kind::cut}, {6, 2, move_kind::cut}};
  EXPECT_EQ(cuts(s, {1, 4}, false), bridged);
}

// Every run end is remembered, so that the next run links from it: also
// the rim where a too deep and too wide valley ends the pass.
TEST_F(SectionRuns, TheRimOfAValleyTooDeepAndTooWideIsTheEndOfTheRun) {
  UpwardMoves moves({.clearance = 1.0f, .safe_z = 50.0f}, [](float, float, float, int) {});
  moves.section = 7.0f;
  process_section(moves, climb_of({0, 1, 2, -2, -3, -2, 2}, 7), {1, 1}, 1);
  EXPECT_EQ(moves.last.x, 7.0f);
  EXPECT_EQ(moves.last.y, 2.0f);
  EXPECT_EQ(moves.last.z, 2.0f);
}

// A gap of invalid points ends the run at its rim; the run after it
// starts with its own approach.
TEST_F(SectionRuns, AGapEndsTheRunAndTheNextStartsWithAnApproach) {
  const Section s = climb_of({0, 1, 99999, 99999, 2, 3, 4}, 7);
  const std::vector<Move> expected{{0, 0, move_kind::approach}, {1, 1, move_kind::cut},
                                   {4, 2, move_kind::approach}, {5, 3, move_kind::cut},
                                   {6, 4, move_kind::cut}};
  EXPECT_EQ(cuts(s, {1, 1}, false), expected);
}

// The first point of a run reached through a bridge still gets its
// approach, so the tool never moves at cutting height from the last run.
TEST_F(SectionRuns, ARunThatStartsWithABridgeStartsWithAnApproach) {
  std::vector<Move> all;
  UpwardMoves moves({.clearance = 1.0f, .safe_z = 50.0f},
                    [&all](float, float y, float z, int kind) { all.push_back({y, z, kind}); });
  moves.first_point = false;
  moves.last = {0.0f, 0.0f, 2.0f};
  process_section(moves, climb_of({2, 1.5f, 2.5f}, 3), {1, 1}, 1);
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0].kind, move_kind::clearance);  // the link from the last run
  EXPECT_EQ(all.back(), (Move{2, 2.5f, move_kind::cut}));
}

class SectionReading : public SectionRuns {
 protected:
  // The section of the points, read after its header and section records.
  // Opens the profile file on unit 20 at its first point: past its header
  // record and the record of its first section.
  static void open_past_headers(const std::string& path) {
    services::open_unit({20, path, services::Disposition::old_file, services::Form::unformatted});
    float h = 0.0f, c = 0.0f;
    std::int32_t direction = 0;
    services::read_unformatted(20, {h, direction});
    services::read_unformatted(20, {c});
  }

  Section read(const std::vector<std::pair<float, float>>& points, bool single_pass, bool& complete) {
    const std::string path = zone_ + "/outil1.usi";
    test_support::write_section_profile_file(path, {0.0f, 0, {{5.0f, points}}});
    open_past_headers(path);
    Section s;
    complete = read_section(20, single_pass, s);
    services::close_unit(20);
    return s;
  }
};

TEST_F(SectionReading, InvalidPointsAreDroppedFirstAndBeyondTwoInARow) {
  bool complete = false;
  const Section s = read({{0, 99999}, {1, 1}, {2, 99999}, {3, 99999}, {4, 99999}, {5, 2}}, false, complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(s.y, (std::vector<float>{1, 2, 3, 5}));
  EXPECT_EQ(s.imax, 4);
}

TEST_F(SectionReading, TheClimbEndsWhereTheProfileFallsByMoreThanATenth) {
  bool complete = false;
  const std::vector<std::pair<float, float>> points{{0, 0}, {1, 1}, {2, 0.95f}, {3, 0.5f}, {4, 0.6f}};
  EXPECT_EQ(read(points, false, complete).imax, 3);
  const Section single = read(points, true, complete);
  EXPECT_EQ(single.imax, 5);
  EXPECT_EQ(single.z.back(), 0.95f);
}

// A point record that does not read (its trailing length byte differs) is
// a run-time input error, not the end of the section.
TEST_F(SectionReading, APointThatDoesNotReadIsAnInputError) {
  const std::string path = zone_ + "/outil1.usi";
  test_support::write_section_profile_file(path, {0.0f, 0, {{5.0f, {{0, 1}, {1, 2}, {2, 3}}}}});
  // Byte 75, the header record (10 bytes), the section record (6 bytes),
  // then the first point: its trailing length byte at offset 26.
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(26);
    file.put('\x07');
  }
  open_past_headers(path);
  Section s;
  try {
    read_section(20, false, s);
    ADD_FAILURE() << "the section was read";
  } catch (const services::RunStop& stop) {
    EXPECT_EQ(stop.status, services::io_error_status);
  }
}

TEST_F(SectionReading, MoreThanFiveThousandPointsIsTheNumberedError) {
  std::vector<std::pair<float, float>> points;
  for (int k = 0; k <= section_capacity; ++k) points.push_back({static_cast<float>(k), 1.0f});
  bool complete = false;
  EXPECT_THROW(read(points, false, complete), services::RunStop);
  services::reset_units();
}

}  // namespace
}  // namespace upfinish
