#include "records/tool_journal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/zone_test_support.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;
using testing::CodedImage;
using testing::read_bytes;
using testing::safe_z_text;
using testing::ZoneScratch;

// Both byte orders must give the same values. The first key 41 record carries the mark 'X' and is
// passed over, so the read lands on record 3 with 12.25.
TEST(JournalImage, SafeZReadFromEitherByteOrderLeavesTheJournalAsItWas) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    ZoneScratch zone;
    CodedImage(foreign)
        .text("41", safe_z_text("7.5"), 'X')
        .placed_point(2, 1.0f, 2.0f, 30.0f, -4.0f)
        .text("41", safe_z_text("12.25"))
        .write(zone.path("outil12.inf"));
    const auto before = read_bytes(zone.path("outil12.inf"));
    int n = 0;
    std::vector<char> text(40);
    journal_read_key_f(12, n, safe_z_key, text);
    EXPECT_EQ(n, 3);
    // The 40-character field comes back as 39 characters of the value and a final blank.
    EXPECT_EQ(std::string(text.begin(), text.end()), safe_z_text("12.25").substr(0, 39) + " ");
    n = 0;
    float x = 0, y = 0, zmax = 0, zmin = 0;
    std::int32_t type = 0;
    journal_pp_read(12, n, x, y, zmax, zmin, type);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(zmax, 30.0f);
    EXPECT_EQ(zmin, -4.0f);
    EXPECT_EQ(read_bytes(zone.path("outil12.inf")), before);
    EXPECT_FALSE(zone.exists("outil12.lck"));
  }
}

TEST(JournalKeys, SafeZRoundTrip) {
  ZoneScratch zone;
  int n = 0;
  journal_write_key(12, n, safe_z_key, safe_z_text("3.0"));
  EXPECT_EQ(n, 1);
  // The length is exact, 264 bytes, so a change in the record layout shows up here.
  EXPECT_EQ(read_bytes(zone.path("outil12.inf")).size(), 160u + 4 + 20 + 80);
  std::vector<char> text(40);
  n = 0;
  journal_read_key_f(12, n, safe_z_key, text);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::string(text.begin(), text.end()), safe_z_text("3.0").substr(0, 39) + " ");
  EXPECT_FALSE(zone.exists("outil12.lck"));
}

TEST(JournalKeys, AToolWithoutJournal) {
  ZoneScratch zone;
  int n = 0;
  // The fill of 'q' shows that a failed read blanks the whole text instead of leaving it alone.
  std::vector<char> text(40, 'q');
  journal_read_key_f(8, n, safe_z_key, text);
  EXPECT_EQ(n, status::not_found);
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string(40, ' '));
  EXPECT_FALSE(zone.exists("outil8.inf"));
  EXPECT_FALSE(zone.exists("outil8.lck"));
}

// A journal left empty by a run killed while it created it is a damaged
// file in every layer: set aside, and the next write makes a new one.
TEST(JournalFiles, AnEmptyJournalIsSetAsideInEveryLayer) {
  for (const auto layer : {services::ZoneLayer::current, services::ZoneLayer::early}) {
    SCOPED_TRACE(static_cast<int>(layer));
    ZoneScratch zone;
    services::LibraryProfile profile;
    profile.zone_layer = layer;
    services::set_library_profile(profile);
    testing::write_bytes(zone.path("outil12.inf"), {});
    int n = 0;
    journal_write_key(12, n, safe_z_key, safe_z_text("3.0"));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(zone.exists("outil12.inf.bad"));
    std::vector<char> text(40);
    n = 0;
    journal_read_key_f(12, n, safe_z_key, text);
    EXPECT_EQ(n, 1);
  }
}

TEST(JournalKeys, PlacedPointAndRefusedKey) {
  ZoneScratch zone;
  float x = 1, y = 2, zmax = 3, zmin = 4;
  std::int32_t type = 9;
  int n = 0;
  journal_pp_write(5, n, x, y, zmax, zmin, type);
  ASSERT_EQ(n, 1);
  // The value takes 20 bytes, yet a buffer of exactly 20 is refused with no_room; 21 is the
  // smallest that works.
  std::vector<char> exact(20), larger(21);
  n = 0;
  journal_read_key(5, n, 101, exact);
  EXPECT_EQ(n, status::no_room);
  n = 0;
  EXPECT_EQ(journal_read_key(5, n, 101, larger), 20);
  EXPECT_EQ(n, 1);
  float reals[4];
  std::int32_t back = 0;
  std::memcpy(reals, larger.data(), 16);
  std::memcpy(&back, larger.data() + 16, 4);
  EXPECT_EQ(reals[0], 1.0f);
  EXPECT_EQ(reals[3], 4.0f);
  EXPECT_EQ(back, 9);
  for (int op = 0; op < 3; ++op) {
    n = 0;
    if (op == 0) journal_read_key(5, n, 107, larger);
    if (op == 1) journal_write_key(5, n, 107, "x");
    if (op == 2) journal_delete_key(5, n, 107);
    EXPECT_EQ(n, status::syntax);
  }
}

TEST(JournalPaths, NamesOfJournalAndLock) {
  // Tool 30012 becomes 12.3 in the journal's name under the default profile and stays 30012 under
  // the early one, while the lock keeps the raw number in both.
  const struct { int tool; bool early; const char* base; const char* lock; } cases[] = {
      {30012, false, "outil12.3.inf", "outil30012.lck"},
      {0, false, "outil.inf", "outil0.lck"},
      {30012, true, "outil30012.inf", "outil30012.lck"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    ZoneScratch zone;
    services::LibraryProfile profile;
    if (c.early) profile.zone_layer = services::ZoneLayer::early;
    services::set_library_profile(profile);
    ASSERT_EQ(journal_paths(c.tool), status::ok);
    EXPECT_EQ(journal_base_path(), zone.path(c.base));
    EXPECT_EQ(journal_lock_path(), zone.path(c.lock));
  }
}

TEST(JournalLocks, LargeToolNumbersTakeASlotInEveryLayer) {
  for (const auto layer : {services::ZoneLayer::current, services::ZoneLayer::early}) {
    ZoneScratch zone;
    services::LibraryProfile profile;
    profile.zone_layer = layer;
    services::set_library_profile(profile);
    int status = 0;
    journal_open_keep(45000, status);
    ASSERT_EQ(status, 0);
    // A slot is a place in the lock table, not the tool number, so 45000 gets slot 1 although the
    // table has 999 places.
    EXPECT_EQ(journal_slot(45000), 1);
    journal_close_keep(status);
    EXPECT_EQ(journal_slot(45000), 0);
    EXPECT_FALSE(zone.exists("outil45000.lck"));
  }
}

TEST(JournalOpen, KeepOpenFollowsTheTool) {
  ZoneScratch zone;
  int status = 0;
  journal_open_keep(5, status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(zone.exists("outil5.lck"));
  int n = 0;
  std::vector<char> text(40);
  // Reading tool 6 while tool 5 is kept open moves the lock: the first is released and the second
  // stays held until the keep is closed.
  journal_read_key(6, n, safe_z_key, text);
  EXPECT_FALSE(zone.exists("outil5.lck"));
  EXPECT_TRUE(zone.exists("outil6.lck"));
  journal_close_keep(status);
  EXPECT_FALSE(zone.exists("outil6.lck"));
  journal_close(status);
  EXPECT_EQ(status, status::not_open);
}

TEST(JournalFiles, RemovingAJournalKeepsTheCursor) {
  ZoneScratch zone;
  int n = 0;
  journal_write_key(3, n, safe_z_key, safe_z_text("1.0"));
  // The value 4 differs from the 1 left by the write, so an altered cursor would be noticed.
  n = 4;
  journal_delete_key(3, n, -1);
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(zone.exists("outil3.inf"));
  EXPECT_FALSE(zone.exists("outil3.lck"));
}

TEST(JournalFiles, ClearMarksEveryLaterRecord) {
  ZoneScratch zone;
  CodedImage().text("41", "a").pair("CO", 1, 2).text("IP", "b").write(zone.path("outil2.inf"));
  int n = 1;
  journal_clear(2, n);
  EXPECT_EQ(n, 0);
  const auto bytes = read_bytes(zone.path("outil2.inf"));
  // Byte 180 lies in the first record and is still blank: the record at the cursor survives, and
  // the CO pair after it is no longer found.
  EXPECT_EQ(bytes[160 + 20], ' ');
  std::int32_t a = 0, b = 0;
  n = 0;
  journal_co_read(2, n, a, b);
  EXPECT_EQ(n, status::not_found);
}

}  // namespace
}  // namespace records
