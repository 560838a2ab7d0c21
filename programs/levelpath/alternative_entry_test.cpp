// The alternative entry over small sets of free places beside a plate:
// the walk of planalt towards its target, the two walks of a link and
// where they meet, and the heights of the descending half.
#include "programs/levelpath/alternative_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "programs/levelpath/entry_test_support.h"

namespace levelpath {
namespace {

using testing::read_xyz_file;
using testing::XyzRecords;

TEST(Rampprof, FallsEvenlyWithThePlanLengthFromTheHigherEnd) {
  const std::vector<float> x{0, 1, 3}, y{0, 0, 0};
  std::vector<float> z(3);
  rampprof(x, y, z, 5.0f, 2.0f);
  EXPECT_FLOAT_EQ(z[2], 5.0f);
  EXPECT_NEAR(z[1], 3.0f, 1e-5);
  EXPECT_NEAR(z[0], 2.0f, 1e-5);
  EXPECT_GE(z[0], 2.0f);
  rampprof(x, y, z, 2.0f, 5.0f);
  EXPECT_FLOAT_EQ(z[2], 5.0f);
}

class Linkcand : public testing::EntryZone {
 protected:
  // Links (0,0) at 10 to (6,0) at 5 with steps of 1; the run ends lie on
  // the line between at x = 1 .. 5, each end reaching the three nearest.
  XyzRecords link() {
    run_ends({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    const int unit = create_xyz_file(alternative_file_name);
    linked_ = linkcand(0, 0, 10.0f, 6, 0, 5.0f, 1.0f, 1.0f, unit, 10.0f);
    services::close_unit(unit);
    return read_xyz_file(alternative_file_name);
  }
  bool linked_ = false;
};

// Over a plate at 20 the tool never stands low enough: both walks go to
// their last place, they meet at x = 3, and the target's half descends.
TEST_F(Linkcand, WalksThatReachNoFreePlaceDescendOverTheTargetsHalf) {
  plate(20.0f);
  const XyzRecords got = link();
  EXPECT_TRUE(linked_);
  testing::expect_near_records(got, {{1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {3, 0, 10}, {4, 0, 7.5f}, {5, 0, 5}});
}

// Over a plate at 0 the tool stands at 2, below both heights, from the
// first tested place on (after 1.5 w3 of walk): the target's half stays at
// the target's height.
TEST_F(Linkcand, WalksThatEndAtFreePlacesKeepTheTargetHeight) {
  plate(0.0f);
  const XyzRecords got = link();
  EXPECT_TRUE(linked_);
  testing::expect_near_records(got, {{1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {3, 0, 5}, {4, 0, 5}, {5, 0, 5}});
}

TEST_F(Linkcand, WalksThatShareNoPointWriteNothing) {
  plate(20.0f);
  run_ends({{1, 0, 0}, {2, 0, 0}, {4.1f, 0, 0}, {5, 0, 0}});
  const int unit = create_xyz_file(alternative_file_name);
  EXPECT_FALSE(linkcand(0, 0, 10.0f, 6, 0, 5.0f, 1.0f, 1.0f, unit, 10.0f));
  services::close_unit(unit);
  EXPECT_TRUE(read_xyz_file(alternative_file_name).empty());
}

class Planalt : public testing::EntryZone {
 protected:
  void SetUp() override { plate(-50.0f); }
  // From C = (0,0) at 10 to A = (5,0) at level 5, d = 1 (r4 = 4, steps of 1.48).
  bool enter(int alt) { return planalt(0, 0, 10.0f, 5, 0, 5.0f, 8.0f, 4.0f, alt, 1.0f, 1.0f); }
};

TEST_F(Planalt, NeverFromAtOrBelowTheLevel) {
  flat_samples({{1, 0, 5}, {2, 0, 5}});
  EXPECT_FALSE(planalt(0, 0, 5.0f, 5, 0, 5.0f, 8.0f, 4.0f, alt_entry::direct, 1.0f, 1.0f));
  EXPECT_FALSE(testing::file_exists(alternative_file_name));
}

// Without a link over run ends the entry ends with the straight move to
// above A at the current height.
TEST_F(Planalt, ADirectEntryWithoutLinkGoesStraightToAboveTheStart) {
  EXPECT_TRUE(enter(alt_entry::direct));
  testing::expect_near_records(read_xyz_file(alternative_file_name), {{5, 0, 10}});
}

// The walk at the current height passes its nearest point to A (x = 3, 2
// away) and turns off; it is used only up to there.
TEST_F(Planalt, TheWalkIsUsedUpToItsPointNearestTheTarget) {
  flat_samples({{1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {3, 1.4f, 10}, {3, 2.8f, 10}, {9, 9, 5}});
  EXPECT_TRUE(enter(alt_entry::from_current));
  testing::expect_near_records(read_xyz_file(alternative_file_name), {{1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {5, 0, 10}});
}

TEST_F(Planalt, AWalkEndingFourStepsOrMoreFromTheTargetIsNoEntry) {
  const struct {
    XyzRecords flat;
    XyzRecords ends;
    bool entry;
  } cases[] = {
      {{{1, 0, 10}, {2, 0, 10}, {3, 0, 10}}, {}, true},
      {{{1, 0, 10}, {1.5f, 0, 10}}, {}, true},                        // ends 3.5 away
      {{{1, 0, 10}, {0.5f, 0, 10}}, {}, false},                       // ends 4 away
      {{{1, 0, 10}, {2, 0, 10}, {3, 0, 10}}, {{0.5f, 0, 0}}, false},  // a run end first drops the flat samples
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(++i);
    flat_samples(c.flat);
    run_ends(c.ends);
    EXPECT_EQ(enter(alt_entry::from_current), c.entry);
  }
}

// Walking at the level from A towards C: the entry starts above the walk's
// end, links down to it, and walks back to A at the level.
TEST_F(Planalt, AWalkFromTheStartComesBackToIt) {
  flat_samples({{4, 0, 5}, {3, 0, 5}, {2, 0, 5}, {1, 0, 5}});
  EXPECT_TRUE(enter(alt_entry::from_start));
  testing::expect_near_records(read_xyz_file(alternative_file_name),
                               {{1, 0, 10}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}, {4, 0, 5}});
}

}  // namespace
}  // namespace levelpath
