#include "programs/levelpath/pocket_linking.h"

#include <gtest/gtest.h>

#include "programs/levelpath/pocket_test_support.h"

namespace levelpath {
namespace {

using testing::marker;
using Path = std::vector<std::vector<PocketPathRecord>>;

class GroupLinking : public testing::PocketFiles {
 protected:
  Path linked(const std::vector<std::vector<GroupRecord>>& groups, int mode, float lmax = 100.0f, int axis = 1) {
    write_groups(groups);
    EXPECT_EQ(run([&] { optim0(2.0f, 7.0f, mode, axis, lmax); }), 0);
    EXPECT_FALSE(exists("intsec.tmp"));
    return path_groups();
  }
};

std::vector<PocketPathRecord> at_z(const std::vector<GroupRecord>& group) {
  std::vector<PocketPathRecord> out;
  for (const GroupRecord& r : group) out.push_back({r.x, r.y, 7.0f, r.contour});
  return out;
}

// Segments on the lines x = 0 and 2, and x = 4, two lines away.
const std::vector<GroupRecord> g1 = {{0, 0, 1}, {0, 10, 1}};
const std::vector<GroupRecord> g2 = {{0, 12, 1}, {0, 20, 1}};  // on g1's line, nearest to its end
const std::vector<GroupRecord> g3 = {{4, 10, 1}, {4, 0, 1}};   // two lines from g1
const std::vector<GroupRecord> g4 = {{2, 22, 2}, {2, 30, 2}};  // next line, starting higher

TEST_F(GroupLinking, NextGroupLiesOnANeighbouringLine) {
  const struct {
    int mode;
    Path order;
  } cases[] = {
      // g2 lies on g1's own line and g3 two lines away: only g4 follows g1.
      {2, {at_z(g1), at_z(g4), at_z(g2), at_z(g3)}},
      // Mode 1 takes only a group that starts at or below the last end,
      // which g4 never does.
      {1, {at_z(g1), at_z(g2), at_z(g3), at_z(g4)}},
      // Modes from 3 on keep the file order.
      {3, {at_z(g1), at_z(g2), at_z(g3), at_z(g4)}},
      {4, {at_z(g1), at_z(g2), at_z(g3), at_z(g4)}},
  };
  for (const auto& c : cases) EXPECT_EQ(linked({g1, g2, g3, g4}, c.mode), c.order) << "mode " << c.mode;
}

TEST_F(GroupLinking, PathBytesCarryZAndTheGroupSeparators) {
  const Path path = linked({g1, g4}, 2);
  EXPECT_EQ(bytes("pm.tmp"), path_bytes({at_z(g1), at_z(g4)}));
  EXPECT_EQ(path.size(), 2u);
}

TEST_F(GroupLinking, TiesGoToTheLaterGroup) {
  const std::vector<GroupRecord> up = {{2, 12, 1}, {2, 20, 1}}, down = {{2, 8, 1}, {2, 0, 1}};
  EXPECT_EQ(linked({g1, up, down}, 2), (Path{at_z(g1), at_z(down), at_z(up)}));
}

TEST_F(GroupLinking, GroupWaitsForAnOverlappingGroupOnTheLineBefore) {
  // After a (x = 0) the nearest group is c (x = 2), but b, not yet cut on
  // x = 0 as well, overlaps c along the line: the first open group, b,
  // comes next, then c from it.
  const std::vector<GroupRecord> a = {{0, 0, 1}, {0, 4, 1}}, b = {{0, 6, 2}, {0, 10, 2}}, c = {{2, 5, 1}, {2, 10, 1}};
  EXPECT_EQ(linked({a, b, c}, 2), (Path{at_z(a), at_z(b), at_z(c)}));
  // Without the overlap c follows a.
  const std::vector<GroupRecord> far = {{0, 20, 2}, {0, 30, 2}};
  EXPECT_EQ(linked({a, far, c}, 2), (Path{at_z(a), at_z(c), at_z(far)}));
}

TEST_F(GroupLinking, LinkLongerThanLmaxIsLeftOut) {
  // A link from the line x = 0 along the contour (length 3 + 2 = 5) to
  // the scan segment on x = 2.
  const std::vector<GroupRecord> linked_group = {{0, 10, 1}, {0, 13, 1}, {2, 13, 1}, {2, 20, 1}};
  const std::vector<GroupRecord> own_line = {{2, 13, 1}, {2, 20, 1}};
  EXPECT_EQ(linked({g1, linked_group}, 2, 5.0f), (Path{at_z(g1), at_z(linked_group)}));
  EXPECT_EQ(linked({g1, linked_group}, 2, 4.9f), (Path{at_z(g1), at_z(own_line)}));
}

TEST_F(GroupLinking, LinesOfConstantYForAxis2) {
  // Lines y = 10 and y = 8 (the lines advance in -y); x along them.
  const std::vector<GroupRecord> a = {{0, 10, 1}, {5, 10, 1}}, b = {{20, 10, 1}, {30, 10, 1}},
                                 c = {{5, 10, 1}, {5, 8, 1}, {0, 8, 1}};
  EXPECT_EQ(linked({a, b, c}, 2, 100.0f, 2), (Path{at_z(a), at_z(c), at_z(b)}));
}

TEST_F(GroupLinking, NoGroupNoPath) {
  std::ofstream(tmp("pm.tmp")) << "an earlier run's path";
  write_groups({});
  ASSERT_EQ(run([&] { optim0(2.0f, 7.0f, 2, 1, 100.0f); }), 0);
  EXPECT_FALSE(exists("pm.tmp"));
  EXPECT_FALSE(exists("intsec.tmp"));
  // Closing records alone make no group either.
  write_groups({{}, {}});
  ASSERT_EQ(run([&] { optim0(2.0f, 7.0f, 2, 1, 100.0f); }), 0);
  EXPECT_FALSE(exists("pm.tmp"));
}

TEST_F(GroupLinking, TooManyGroupsOrPointsStop) {
  const struct {
    const char* name;
    int groups, points;
    int status;
  } cases[] = {
      {"4999 groups", 4999, 1, 0},
      {"5000 groups", 5000, 1, services::stop_status},
      {"50000 points", 1, 50000, 0},
      {"50001 points", 1, 50001, services::stop_status},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<GroupRecord>> groups(static_cast<std::size_t>(c.groups));
    for (int g = 0; g < c.groups; ++g)
      for (int p = 0; p < c.points; ++p)
        groups[static_cast<std::size_t>(g)].push_back({static_cast<float>(g % 100), static_cast<float>(p), 1});
    write_groups(groups);
    EXPECT_EQ(run([&] { optim0(2.0f, 7.0f, 3, 1, 100.0f); }), c.status);
    if (c.status != 0) {
      EXPECT_NE(console_.bytes().find("depassement optim0 !\nStop - Program terminated."), std::string::npos);
    }
  }
}

TEST_F(GroupLinking, MissingOrDamagedGroupsStop) {
  EXPECT_EQ(run([&] { optim0(2.0f, 7.0f, 2, 1, 100.0f); }), services::stop_status);
  EXPECT_NE(console_.bytes().find("File intsec.tmp not found !\nStop"), std::string::npos) << console_.bytes();
  // A block whose trailing length byte is wrong.
  write_groups({g1});
  std::string damaged = bytes("intsec.tmp");
  damaged[14] = '\x05';
  std::ofstream(tmp("intsec.tmp"), std::ios::binary) << damaged;
  EXPECT_EQ(run([&] { optim0(2.0f, 7.0f, 2, 1, 100.0f); }), services::stop_status);
  EXPECT_NE(console_.bytes().find("Read error in intsec.tmp !\nStop"), std::string::npos) << console_.bytes();
  EXPECT_FALSE(exists("pm.tmp"));
}

}  // namespace
}  // namespace levelpath
