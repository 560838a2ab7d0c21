/*
 * Checks the in-memory tables of the zone and journal data bases through their public routines. A
 * test writes a record file into a scratch place, opens the table, changes or reads entries by key
 * and compares entry numbers, buffers, lock files or printed listings. What is read after the
 * close comes from the file, which shows whether the write-back worked. n carries over from one
 * call to the next, so the order of calls and the resets to 0 matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "records/zone_test_support.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;
using testing::CodedImage;
using testing::ZoneScratch;

// Each read continues behind the record that the previous one put in n, so the loop gathers the
// gap texts in file order and stops at the first n that is not positive.
std::vector<std::string> gap_texts() {
  std::vector<std::string> texts;
  std::vector<char> text(80);
  for (int n = 0; zone_read_key(n, zone_gap_key, text), n > 0;) texts.push_back(testing::c_text(text));
  return texts;
}

TEST(ZoneMemory, ChangesGoBackToTheFileAtClose) {
  ZoneScratch zone;
  // The deleted third record still takes an entry, which is why the text added below becomes
  // number 4.
  CodedImage().text("31", "old gap").real("EC", 2.0f).text("PJ", "job", 'X').write(zone.path("zone.inf"));
  int status = 0;
  zone_mem_open(status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(zone.exists("zone.lck"));
  int n = 0;
  std::vector<char> text(80);
  zone_read_key(n, zone_gap_key, text);
  EXPECT_EQ(n, 1);
  // n is still 1 from the read, so this replaces entry 1 instead of appending.
  zone_write_key_text(n, zone_gap_key, "new gap");
  EXPECT_EQ(n, 1);
  n = 0;
  zone_write_key_text(n, 45, "added");
  EXPECT_EQ(n, 4);
  zone_mem_close(status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(zone.exists("zone.lck"));
  EXPECT_EQ(gap_texts(), std::vector<std::string>{"new gap"});
  n = 0;
  zone_read_key(n, 45, text);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(testing::c_text(text), "added");
}

// Writing before deleting matters: with entry 3 live the table is never wholly free, so the store
// marks record 1 deleted in place and the added text keeps number 3.
TEST(ZoneMemory, AStoreKeepsServingFromTheTable) {
  ZoneScratch zone;
  CodedImage().text("31", "old gap").text("PJ", "job", 'X').write(zone.path("zone.inf"));
  int status = 0;
  zone_mem_open(status);
  ASSERT_EQ(status, 0);
  int n = 0;
  zone_write_key_text(n, 45, "added");
  EXPECT_EQ(n, 3);
  n = 1;
  zone_delete_key(n, zone_gap_key);
  zone_mem_store(status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(zone.exists("zone.lck"));  // memory mode still holds the data base
  std::vector<char> text(80);
  n = 0;
  zone_read_key(n, 45, text);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(testing::c_text(text), "added");
  n = 0;
  zone_read_key(n, zone_gap_key, text);
  EXPECT_EQ(n, status::not_found);
  zone_mem_close(status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(zone.exists("zone.lck"));
  EXPECT_EQ(gap_texts(), std::vector<std::string>{});
  n = 0;
  zone_read_key(n, 45, text);
  EXPECT_EQ(n, 3);
}

// Both ways of emptying the table lead to a rebuilt file, and the later write must end up in it as
// the sole gap text.
TEST(ZoneMemory, EntriesWrittenAfterAFullDeleteSurvive) {
  for (const bool whole_file : {true, false}) {
    SCOPED_TRACE(whole_file);
    ZoneScratch zone;
    CodedImage().text("31", "a").text("31", "b").write(zone.path("zone.inf"));
    int status = 0;
    zone_mem_open(status);
    int n = 0;
    if (whole_file) {
      zone_delete_key(n, -1);
    } else {
      zone_delete_key(n, zone_gap_key);  // every entry free: the file is rebuilt
    }
    // Asks for the first free entry with enough room; after the whole-file delete the table is
    // empty, so the text is appended.
    n = -1;
    zone_write_key_text(n, zone_gap_key, "kept");
    zone_mem_close(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gap_texts(), std::vector<std::string>{"kept"});
  }
}

// Every acquisition of a lock reports its end to the lock callback once.
int count_locks(void* count, const char*, int) {
  ++*static_cast<int*>(count);
  return 0;
}

TEST(ZoneMemory, TheWriteBackHoldsTheLockTakenAtTheOpen) {
  ZoneScratch zone;
  CodedImage().text("31", "old gap").write(zone.path("zone.inf"));
  int status = 0;
  zone_mem_open(status);
  ASSERT_EQ(status, 0);
  int n = 1;
  zone_write_key_text(n, zone_gap_key, "new gap");
  n = 0;
  zone_write_key_text(n, 45, "added");
  int acquired = 0;
  // Installed after the open, so only locks taken during the close are counted, and removed again
  // because it holds the address of a local.
  services::lock_set_callback(count_locks, &acquired);
  zone_mem_close(status);
  services::lock_set_callback(nullptr, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(acquired, 0);  // no gap in which another process could take the data base
  EXPECT_FALSE(zone.exists("zone.lck"));
  EXPECT_EQ(gap_texts(), std::vector<std::string>{"new gap"});
}

TEST(ZoneMemory, RoomsAndBufferLimits) {
  ZoneScratch zone;
  CodedImage().text("31", "short", 'X').text("PJ", std::string(70, 'p')).write(zone.path("zone.inf"));
  int status = 0;
  zone_mem_open(status);
  // Record 2 was made for 70 characters and has less room than the 161 that a text of 150 needs.
  int n = 2;
  zone_write_key(n, 101, std::string(150, 'x'));
  EXPECT_EQ(n, status::no_room);
  n = -1;
  zone_write_key(n, 101, std::string(150, 'x'));
  EXPECT_EQ(n, 3);  // no free entry of room 161: appended
  // A text that fills the buffer exactly comes back as the file gives it.
  std::vector<char> exact(70);
  n = 0;
  EXPECT_EQ(zone_mem_read_key(n, 101, exact), 69);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::string(exact.data(), 70), std::string(69, 'p') + '\0');
  // One byte less than the text is refused, and the layout has its message printed.
  std::vector<char> small(69);
  ::testing::internal::CaptureStdout();
  n = 0;
  zone_mem_read_key(n, 101, small);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "(MemZone : WF_TOOLONG) nbcar = 70, chaine_len = 69\n");
  EXPECT_EQ(n, status::too_long);
  ::testing::internal::CaptureStdout();
  zone_mem_list();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nzone.inf : 3 records\n\n[  1]  --  : (81 bytes)\n[  2] 'PJ' : " + std::string(70, 'p') +
                "\n[  3] 'PJ' : " + std::string(150, 'x') + "\n");
  zone_mem_close(status);
  EXPECT_EQ(status, 0);
  std::vector<char> text(200);
  // The search starts behind record 2, so it finds the appended third one.
  n = 2;
  zone_pj_read(n, text);
  EXPECT_EQ(n, 3);
}

TEST(ZoneMemory, AnEmptyTextIntoAnEmptyBufferWritesNothing) {
  ZoneScratch zone;
  CodedImage().text("PJ", "").write(zone.path("zone.inf"));
  int status = 0;
  zone_mem_open(status);
  ASSERT_EQ(status, 0);
  std::vector<char> text(4, 'q');
  int n = 0;
  // An empty span over real memory: the entry is still found, with length 0, and the q characters
  // would show a byte written by mistake.
  EXPECT_EQ(zone_mem_read_key(n, 101, std::span<char>(text.data(), 0)), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::string(text.begin(), text.end()), "qqqq");
  zone_mem_close(status);
  EXPECT_EQ(status, 0);
}

TEST(JournalMemory, TheTableFollowsTheTool) {
  ZoneScratch zone;
  CodedImage().text("41", testing::safe_z_text("5.0")).write(zone.path("outil5.inf"));
  CodedImage().text("41", testing::safe_z_text("6.0")).write(zone.path("outil6.inf"));
  int status = 0;
  journal_mem_open(5, status);
  ASSERT_EQ(status, 0);
  float x = 1, y = 2, zmax = 3, zmin = 4;
  std::int32_t type = 7;
  int n = 0;
  journal_pp_write(5, n, x, y, zmax, zmin, type);
  EXPECT_EQ(n, 2);
  // Four reals of 4 bytes and a 4-byte type make 20, and a buffer of just that size is enough.
  std::vector<char> exact(20);
  n = 0;
  EXPECT_EQ(journal_mem_read_key(n, 101, exact), 20);
  EXPECT_EQ(n, 2);
  ::testing::internal::CaptureStdout();
  journal_mem_list();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\noutil5.inf : 2 records\n\n[  1] '41' : " + testing::safe_z_text("5.0") +
                "\n[  2] 'PP' : type 7, X = 1.0000, Y = 2.0000, Zmax = 3.0000, Zmin = 4.0000\n");
  std::vector<char> text(41);
  n = 0;
  journal_read_key(6, n, safe_z_key, text);  // tool 5 written back, tool 6 loaded
  EXPECT_EQ(testing::c_text(text), testing::safe_z_text("6.0"));
  EXPECT_TRUE(zone.exists("outil6.lck"));
  EXPECT_FALSE(zone.exists("outil5.lck"));
  journal_mem_close(status);
  EXPECT_EQ(status, 0);
  n = 0;
  float back[4] = {};
  // The close has ended memory mode, so this reads the file of tool 5 as it was written back when
  // tool 6 was loaded.
  journal_pp_read(5, n, back[0], back[1], back[2], back[3], type);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(back[2], 3.0f);
  EXPECT_EQ(type, 7);
  EXPECT_FALSE(zone.exists("outil6.lck"));
}

}  // namespace
}  // namespace records
