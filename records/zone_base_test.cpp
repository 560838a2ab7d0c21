#include "records/zone_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "records/file_bytes.h"
#include "records/zone_test_support.h"
#include "services/library_profile.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace records {
namespace {

namespace status = services::status;
using testing::CodedImage;
using testing::read_bytes;
using testing::ZoneScratch;

// Pads to exactly 60 characters, the size of the buffer the gap is read into. One place there is
// not available for text, so such a read delivers 59 characters.
std::string gap_text(const char* value) {
  std::string text = value;
  text += "   gap";
  text.resize(60, ' ');
  return text;
}

// A zone data base as the application leaves it: a deleted EC record, the
// live part scale, and the zone gap under key 31.
CodedImage sample_zone(bool foreign) {
  // The record numbers follow from this order: 1 is the deleted EC, 2 the live EC and 3 the gap. A
  // search for EC that overlooked the 'X' would answer 9.5 instead of 2.5.
  CodedImage image(foreign);
  image.real("EC", 9.5f, 'X').real("EC", 2.5f).text("31", gap_text("     1.250"));
  return image;
}

// Both byte orders must give the same values, and reading a foreign file must not convert it on
// disk. The byte comparison at the end also catches a header that was rewritten with equal
// meaning.
TEST(ZoneImage, ScaleAndGapReadFromEitherByteOrderLeaveTheFileAsItWas) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    ZoneScratch zone;
    sample_zone(foreign).write(zone.path("zone.inf"));
    const auto before = read_bytes(zone.path("zone.inf"));

    int n = 0;
    float scale = 0;
    zone_ec_read(n, scale);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(scale, 2.5f);

    // n still holds 2 from the scale, so it goes back to 0 to search from the first record.
    n = 0;
    std::vector<char> gap(60);
    zone_read_key_f(n, zone_gap_key, gap);
    EXPECT_EQ(n, 3);
    // 59 characters delivered, then the blank fill.
    EXPECT_EQ(std::string(gap.begin(), gap.end()), gap_text("     1.250").substr(0, 59) + " ");

    EXPECT_EQ(read_bytes(zone.path("zone.inf")), before);
    EXPECT_FALSE(zone.exists("zone.lck"));
  }
}

TEST(ZoneImage, ReadingWithoutADataBaseLeavesNothingBehind) {
  ZoneScratch zone;
  int n = 0;
  // The 'q' filler shows that the missing record blanks the whole text buffer, while the scale
  // further down keeps its 7.
  std::vector<char> text(60, 'q');
  zone_read_key_f(n, zone_gap_key, text);
  EXPECT_EQ(n, status::not_found);
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string(60, ' '));
  float scale = 7;
  n = 0;
  zone_ec_read(n, scale);
  EXPECT_EQ(n, status::not_found);
  EXPECT_EQ(scale, 7.0f);
  EXPECT_FALSE(zone.exists("zone.inf"));
  EXPECT_FALSE(zone.exists("zone.lck"));
}

// Rooms grow in steps of 80 and keep at least one spare byte: 79 characters fit in 80, but 80
// characters already need 160. The longest text is therefore 239 characters in a room of 240.
TEST(ZoneRecords, TextRoomsAndTheLongestText) {
  const struct { std::size_t length; int room; } cases[] = {{0, 80}, {79, 80}, {80, 160}, {239, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ZoneScratch zone;
    const std::string text(c.length, 'a');
    int n = 0;
    zone_pj_write(n, text);
    ASSERT_EQ(n, 1);
    const auto bytes = read_bytes(zone.path("zone.inf"));
    // The 160 byte header is followed by a 4 byte record head, then 16 bytes of signature, 3 of
    // state and code, and 1 of length, which together make the 20 in front of the room.
    ASSERT_EQ(bytes.size(), 160u + 4 + 20 + static_cast<std::size_t>(c.room));
    // An empty text is stored with a length of 1, yet the read below must still report 0
    // characters.
    EXPECT_EQ(bytes[160 + 4 + 19], c.length == 0 ? 1 : c.length);  // the S length byte
    std::vector<char> back(300);
    n = 0;
    EXPECT_EQ(zone_pj_read(n, back), static_cast<int>(c.length));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(testing::c_text(back), text);
  }
  ZoneScratch zone;
  int n = 0;
  // One character more than the longest text is refused, and the file ends up holding its header
  // alone.
  zone_pj_write(n, std::string(240, 'a'));
  EXPECT_EQ(n, status::too_long);
  // The file the access created stays, empty: the write was asked for.
  EXPECT_EQ(read_bytes(zone.path("zone.inf")).size(), 160u);
}

// The file holds PJ, EC, PJ. Starting from 0 the read finds record 1, starting from 1 it steps
// over the EC to record 3, and starting from 3 it finds nothing more.
TEST(ZoneRecords, CursorWalksTheRecordsOfAType) {
  ZoneScratch zone;
  int n = 0;
  zone_pj_write(n, "first");
  float scale = 3.0f;
  n = 0;
  zone_ec_write(n, scale);
  n = 0;
  zone_pj_write(n, "second");
  std::vector<char> text(80);
  n = 0;
  zone_pj_read(n, text);
  EXPECT_EQ(n, 1);
  zone_pj_read(n, text);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(testing::c_text(text), "second");
  zone_pj_read(n, text);
  EXPECT_EQ(n, status::not_found);
  // A start beyond the three records is a read error, unlike running off the end from a valid
  // record. A negative start counts as not found.
  n = 5;
  zone_pj_read(n, text);
  EXPECT_EQ(n, status::read_error);
  n = -1;
  zone_pj_read(n, text);
  EXPECT_EQ(n, status::not_found);
}

TEST(ZoneRecords, DeletesCheckTheRecordsType) {
  ZoneScratch zone;
  CodedImage().text("PJ", "a").text("PG", "b").real("EC", 1.0f).write(zone.path("zone.inf"));
  int n = 2;
  zone_pj_delete(n);
  EXPECT_EQ(n, status::mismatch);
  n = 3;
  zone_pj_delete(n);
  EXPECT_EQ(n, status::syntax);
  n = 1;
  zone_pj_delete(n);
  EXPECT_EQ(n, 1);
  const auto once = read_bytes(zone.path("zone.inf"));
  EXPECT_EQ(once[160 + 20], 'X');
  zone_pj_delete(n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(read_bytes(zone.path("zone.inf")), once);
  n = 0;
  zone_pg_delete(n);
  EXPECT_EQ(n, 0);
  std::vector<char> text(80);
  n = 0;
  zone_pg_read(n, text);
  EXPECT_EQ(n, status::not_found);
  // No live record of the type left: deleting them all still succeeds.
  n = 0;
  zone_pg_delete(n);
  EXPECT_EQ(n, 0);
  n = 0;
  zone_pj_delete(n);
  EXPECT_EQ(n, 0);
}

// The deleted text of 90 characters owns a room of 160. A text of 100 needs 160 and takes over
// record 1; a text of 200 needs 240 and is appended as record 2.
TEST(ZoneRecords, AWriteReusesTheFirstDeletedRecordWithRoom) {
  const struct { std::size_t length; int expected; } cases[] = {{100, 1}, {200, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ZoneScratch zone;
    CodedImage().text("PJ", std::string(90, 'o'), 'X').write(zone.path("zone.inf"));
    int n = -1;
    zone_pj_write(n, std::string(c.length, 'n'));
    EXPECT_EQ(n, c.expected);
    std::vector<char> text(300);
    n = 0;
    zone_pj_read(n, text);
    EXPECT_EQ(n, c.expected);
    EXPECT_EQ(testing::c_text(text), std::string(c.length, 'n'));
  }
}

TEST(ZoneRecords, AReadCutsTheTextToTheBuffer) {
  for (const auto fill : {services::ZoneTextFill::zeros, services::ZoneTextFill::blanks}) {
    // The scratch zone comes first because its constructor resets the library profile; made later,
    // it would undo the fill chosen here.
    ZoneScratch zone;
    services::LibraryProfile profile;
    profile.zone_text_fill = fill;
    services::set_library_profile(profile);
    CodedImage().text("CM", std::string(30, 'c')).write(zone.path("zone.inf"));
    // The buffer has 12 bytes but only 10 are offered, so the two left over reveal a write past
    // the end. Of the 10, nine take text and the last takes the zero byte.
    std::vector<char> text(12, 'q');
    int n = 0;
    EXPECT_EQ(zone_read_string(zone_type::cm, n, std::span<char>(text.data(), 10)), 9);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(std::string(text.data(), 10), std::string(9, 'c') + '\0');
    EXPECT_EQ(text[10], 'q');  // nothing past the buffer
    // No SU record exists, so this read delivers no text and shows only the fill that the profile
    // selects.
    n = 0;
    zone_read_string(zone_type::su, n, std::span<char>(text.data(), 10));
    EXPECT_EQ(std::string(text.data(), 10), std::string(10, fill == services::ZoneTextFill::zeros ? '\0' : ' '));
  }
}

// Runs against whatever is current, once with the file and once with the memory table, so the
// caller sets up the state first.
void expect_types_refused() {
  for (const int type : {-1, 14, 200}) {
    SCOPED_TRACE(type);
    int n = 0;
    zone_write_int(type, n, 5);
    EXPECT_EQ(n, status::mismatch);
    n = 0;
    zone_write_string(type, n, "text");
    EXPECT_EQ(n, status::mismatch);
  }
}

TEST(ZoneRecords, TypesOutsideTheTableAreRefused) {
  ZoneScratch zone;
  expect_types_refused();
  CodedImage().text("PJ", "a", 'X').write(zone.path("zone.inf"));
  const auto before = read_bytes(zone.path("zone.inf"));
  int n = -1;
  zone_write_string(14, n, "text");
  EXPECT_EQ(n, status::mismatch);
  EXPECT_EQ(read_bytes(zone.path("zone.inf")), before);  // the deleted record stays free for reuse
  // Both room and n must come back as they went in.
  int room = 4;
  n = 0;
  zone_find_room(-5, room, n, 0);  // no type: no record qualifies
  EXPECT_EQ(n, 0);
  EXPECT_EQ(room, 4);

  // The memory table refuses them too and keeps no entry for them.
  int status = 0;
  // From here the same calls go to the memory table instead of the file, until it is closed.
  zone_mem_open(status);
  ASSERT_EQ(status, 0);
  expect_types_refused();
  ::testing::internal::CaptureStdout();
  zone_mem_list();
  // Only the deleted record is listed, so the refused writes left no entry. Its 81 bytes are the
  // length byte and the 80 byte room of the one-letter text.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nzone.inf : 1 records\n\n[  1]  --  : (81 bytes)\n");
  zone_mem_close(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_bytes(zone.path("zone.inf")), before);
}

// Key 131 is reduced to 31 and so meets the gap key; likewise 101 reaches the PJ record and 106
// the EC record.
TEST(ZoneKeys, KeysShareCodesByTheirLastTwoDigits) {
  ZoneScratch zone;
  int n = 0;
  zone_write_key_text(n, 131, "shared");
  EXPECT_EQ(n, 1);
  std::vector<char> text(80);
  n = 0;
  EXPECT_EQ(zone_read_key(n, zone_gap_key, text), 6);
  EXPECT_EQ(testing::c_text(text), "shared");
  n = 0;
  // Key 113 ends in 13, yet it finds the record written as 131, through the code left from the
  // previous call.
  zone_read_key(n, 113, text);  // the slot keeps "31"
  EXPECT_EQ(n, 1);
  n = 0;
  zone_pj_write(n, "abc");
  n = 0;
  EXPECT_EQ(zone_read_key(n, 101, text), 3);
  EXPECT_EQ(testing::c_text(text), "abc");
  float scale = 4.0f;
  n = 0;
  zone_ec_write(n, scale);
  n = 0;
  // A real needs 4 bytes. With 3 the call still returns the 4 it needs, and n tells that nothing
  // fitted.
  std::vector<char> small(3);
  EXPECT_EQ(zone_read_key(n, 106, small), 4);
  EXPECT_EQ(n, status::no_room);
  n = 0;
  std::vector<char> word(4);
  zone_read_key(n, 106, word);
  float back = 0;
  // The key read delivers raw bytes, so they are copied into the float; reading them through a
  // cast pointer would break the aliasing rules.
  std::memcpy(&back, word.data(), 4);
  EXPECT_EQ(back, 4.0f);
}

TEST(ZoneKeys, DeletingKeyMinusOneRemovesTheDataBase) {
  ZoneScratch zone;
  int n = 0;
  zone_write_key_text(n, zone_gap_key, gap_text("2.0"));
  // Key -1 addresses the data base as a whole, so the record number 7 has no bearing and comes
  // back as 0.
  n = 7;
  zone_delete_key(n, -1);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(zone.exists("zone.inf"));
  EXPECT_FALSE(zone.exists("zone.lck"));
}

// Files that are plainly no data base of records: another magic, a direct
// typed file, an empty file, a header cut short.
std::vector<std::pair<const char*, testing::Bytes>> not_data_bases() {
  testing::Image direct;
  direct.header(false, 160, 160, 0);
  testing::Image short_header;
  short_header.header(true, 160, 160, 0);
  short_header.bytes.resize(100);
  // 200 bytes are more than a full header of 160, so this case is turned down for its content and
  // not for its length.
  return {{"bad magic", testing::Bytes(200, 'j')},
          {"direct file", direct.bytes},
          {"empty file", {}},
          {"short header", short_header.bytes}};
}

// The content must survive byte for byte under the name zone.inf.bad, both after the read that
// moved it and after a later write.
TEST(ZoneFiles, WhatIsNoDataBaseIsSetAsideNotTruncated) {
  for (const auto& [what, junk] : not_data_bases()) {
    SCOPED_TRACE(what);
    ZoneScratch zone;
    testing::write_bytes(zone.path("zone.inf"), junk);
    int n = 0;
    float scale = 0;
    zone_ec_read(n, scale);
    EXPECT_EQ(n, status::not_found);
    EXPECT_EQ(read_bytes(zone.path("zone.inf.bad")), junk);
    EXPECT_FALSE(zone.exists("zone.inf"));  // the empty replacement went with its close
    EXPECT_FALSE(zone.exists("zone.lck"));
    // A write goes into a fresh data base beside the file set aside.
    n = 0;
    zone_pj_write(n, "fresh");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(read_bytes(zone.path("zone.inf.bad")), junk);
  }
}

TEST(ZoneFiles, AnUnreadableDataBaseIsLeftAlone) {
  ZoneScratch zone;
  // A header that names a last record lying past the end of the file.
  auto bytes = CodedImage().real("EC", 1.0f).bytes();
  // The two bytes form 0x1f40 in little-endian order, which is 8000, while the file is only 187
  // bytes long. The magic is intact, so the file counts as a damaged data base: an error, and no
  // renaming.
  bytes[8] = 0x40;
  bytes[9] = 0x1f;
  testing::write_bytes(zone.path("zone.inf"), bytes);
  int n = 0;
  float scale = 0;
  zone_ec_read(n, scale);
  EXPECT_EQ(n, status::read_error);
  EXPECT_EQ(read_bytes(zone.path("zone.inf")), bytes);
  EXPECT_FALSE(zone.exists("zone.inf.bad"));
  EXPECT_FALSE(zone.exists("zone.lck"));
}

TEST(ZoneFiles, AReadOnlyDataBaseIsStillRead) {
  // File modes do not stop the superuser from writing, so the test would prove nothing there.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind this user";
  ZoneScratch zone;
  sample_zone(false).write(zone.path("zone.inf"));
  ::chmod(zone.path("zone.inf").c_str(), 0444);
  int n = 0;
  float scale = 0;
  zone_ec_read(n, scale);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(scale, 2.5f);
}

// The early layer reports the bad magic and keeps the file under its own name, where the default
// profile would move it aside and go on.
TEST(ZoneFiles, TheEarlyLayerRefusesABadMagic) {
  ZoneScratch zone;
  services::LibraryProfile profile;
  profile.zone_layer = services::ZoneLayer::early;
  services::set_library_profile(profile);
  testing::Bytes junk(200, 'j');
  testing::write_bytes(zone.path("zone.inf"), junk);
  int n = 0;
  float scale = 0;
  zone_ec_read(n, scale);
  EXPECT_EQ(n, status::bad_magic);
  EXPECT_EQ(read_bytes(zone.path("zone.inf")), junk);
}

TEST(ZoneFiles, EachDamagedDataBaseIsSetAsideUnderItsOwnName) {
  ZoneScratch zone;
  const testing::Bytes first(200, 'a');
  const testing::Bytes second(200, 'b');
  const testing::Bytes third;
  for (const testing::Bytes* junk : {&first, &second, &third}) {
    testing::write_bytes(zone.path("zone.inf"), *junk);
    int n = 0;
    float scale = 0;
    zone_ec_read(n, scale);
  }
  EXPECT_EQ(read_bytes(zone.path("zone.inf.bad")), first);
  EXPECT_EQ(read_bytes(zone.path("zone.inf.bad.1")), second);
  EXPECT_EQ(read_bytes(zone.path("zone.inf.bad.2")), third);
}

// An open, or the status query before it, that fails for a passing reason
// (EIO, a full file table) is an error of that access in every form of the
// layer: the data base is neither created anew nor emptied.
TEST(ZoneFiles, AFailedOpenOfAnExistingDataBaseLeavesItWhole) {
  for (const services::ZoneLayer layer : {services::ZoneLayer::current, services::ZoneLayer::early}) {
    for (const int error : {EIO, EMFILE, ENOMEM}) {
      for (const bool query : {false, true}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(layer)) + " " + std::strerror(error) +
                     (query ? ", status query" : ", update open"));
        ZoneScratch zone;
        services::LibraryProfile profile;
        profile.zone_layer = layer;
        services::set_library_profile(profile);
        sample_zone(false).write(zone.path("zone.inf"));
        const auto before = read_bytes(zone.path("zone.inf"));
        // Only the first status query, or the first open for update, of the
        // data base fails.
        bool failed = false;
        bytes::set_open_fault([&](const std::string& path, int flags) {
          if (failed || path.find("zone.inf") == std::string::npos) return 0;
          if (query ? flags != bytes::status_query : (flags == bytes::status_query || (flags & O_ACCMODE) != O_RDWR))
            return 0;
          failed = true;
          return error;
        });
        int n = 0;
        float scale = 0;
        zone_ec_read(n, scale);
        bytes::set_open_fault({});
        EXPECT_TRUE(failed);
        EXPECT_EQ(read_bytes(zone.path("zone.inf")), before);
        n = 0;
        zone_ec_read(n, scale);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(scale, 2.5f);
      }
    }
  }
}

TEST(ZonePaths, DirectoryChoiceAndNames) {
  ZoneScratch zone;
  const std::string spaced = zone.scratch.dir / "My Jobs";
  std::filesystem::create_directories(spaced);
  ::setenv("TSLZONE", (spaced + "  ").c_str(), 1);
  int n = 0;
  zone_pj_write(n, "x");
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(std::filesystem::exists(spaced + "/zone.inf"));
  EXPECT_FALSE(std::filesystem::exists(spaced + "/zone.lck"));

  for (const char* unset : {"", "   "}) {
    ::setenv("TSLZONE", unset, 1);
    EXPECT_EQ(zone_dir(), ".");
  }
  zone_dir_set("/elsewhere");
  EXPECT_EQ(zone_dir_isset(), 1);
  EXPECT_EQ(zone_dir(), "/elsewhere");
  zone_dir_reset();
  EXPECT_EQ(zone_dir_isset(), 0);
}

// A zone directory of 300 characters, set or from the environment, in
// either layer: the data base lies in it.
TEST(ZonePaths, AZoneOfAnyLengthHoldsItsDataBase) {
  for (const auto layer : {services::ZoneLayer::current, services::ZoneLayer::early}) {
    for (const bool set : {false, true}) {
      SCOPED_TRACE(std::to_string(set) + (layer == services::ZoneLayer::early ? " early" : " current"));
      ZoneScratch zone;
      services::LibraryProfile profile;
      profile.zone_layer = layer;
      services::set_library_profile(profile);
      const std::string dir = services::testing_support::make_long_directory(zone.scratch.dir.string(), 300);
      if (set)
        zone_dir_set(dir);
      else
        ::setenv("TSLZONE", dir.c_str(), 1);
      int n = 0;
      zone_pj_write(n, "x");
      EXPECT_EQ(n, 1);
      EXPECT_TRUE(std::filesystem::exists(dir + "/zone.inf"));
      zone_dir_reset();
    }
  }
}

// The backslash counts as a separator here. It is dropped before the file name is joined with a
// slash, so the path has no doubled separator.
TEST(ZonePaths, TheEarlyLayerDropsOneTrailingSeparator) {
  ZoneScratch zone;
  services::LibraryProfile profile;
  profile.zone_layer = services::ZoneLayer::early;
  services::set_library_profile(profile);
  ::setenv("TSLZONE", (zone.scratch.dir.string() + "\\").c_str(), 1);
  EXPECT_EQ(zone_paths(), status::ok);
  EXPECT_EQ(zone_base_path(), zone.scratch.dir.string() + "/zone.inf");
}

TEST(ZoneOpen, AFailedOpenClosesNothing) {
  ZoneScratch zone;
  ::setenv("TSLZONE", (zone.scratch.dir.string() + "/no/such/zone").c_str(), 1);
  int unit = 0;
  int status = 0;
  EXPECT_EQ(zone_open(unit, status), 0);
  zone_close(status);
  EXPECT_EQ(status, status::not_open);
}

// Every acquisition of a lock reports its end to the lock callback once.
int count_locks(void* count, const char*, int) {
  ++*static_cast<int*>(count);
  return 0;
}

// While the data base is kept open, writes run under the lock already held, so the counter stays
// at 0. Once the lock file is gone the next write has to acquire it again; its record number 3
// shows that the first two records were kept.
TEST(ZoneOpen, KeepOpenReopensWhenTheLockIsTakenAway) {
  ZoneScratch zone;
  int status = 0;
  zone_open_keep(status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(zone.exists("zone.lck"));
  int acquired = 0;
  services::lock_set_callback(count_locks, &acquired);
  int n = 0;
  zone_pj_write(n, "one");
  // The assignment yields n itself, so it can bind to the reference parameter and be reset in the
  // same call.
  zone_pj_write(n = 0, "two");
  EXPECT_EQ(acquired, 0);
  EXPECT_TRUE(zone.exists("zone.lck"));
  std::filesystem::remove(zone.path("zone.lck"));
  n = 0;
  zone_pj_write(n, "three");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(acquired, 1);
  // The callback holds a pointer to the local counter and must be taken off before that goes out
  // of scope.
  services::lock_set_callback(nullptr, nullptr);
  EXPECT_TRUE(zone.exists("zone.lck"));
  zone_close_keep(status);
  EXPECT_FALSE(zone.exists("zone.lck"));
}

std::int32_t header_count_on_disk(const std::string& path) {
  const auto bytes = read_bytes(path);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data() + 16, sizeof count);
  return count;
}

// In keep-open mode the header goes to the file after every access that
// wrote, so that a process that takes the lock away from us (as left
// behind) appends behind our records; when our lock was lost, our close
// leaves that process's header as it is.
TEST(ZoneOpen, KeepOpenWritesItsHeaderAfterEachAccessAndNotAfterTheLockWasLost) {
  ZoneScratch zone;
  std::int64_t clock_ms = 0;
  services::set_lock_timing({[&] { return clock_ms; }, [&](int ms) { clock_ms += ms; }});
  int status = 0;
  zone_open_keep(status);
  ASSERT_EQ(status, 0);
  int n = 0;
  zone_pj_write(n, "ours");
  ASSERT_EQ(n, 1);
  EXPECT_EQ(header_count_on_disk(zone.path("zone.inf")), 1);

  // Another process takes the lock and appends its record behind ours.
  CodedImage().text("PJ", "ours").text("PJ", "theirs").write(zone.path("zone.inf"));
  std::filesystem::remove(zone.path("zone.lck"));
  testing::write_bytes(zone.path("zone.lck"), {'1'});
  const timespec later[2] = {{std::time(nullptr) + 20, 0}, {std::time(nullptr) + 20, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, zone.path("zone.lck").c_str(), later, 0), 0);

  std::vector<char> text(80);
  n = 1;
  zone_pj_read(n, text);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(testing::c_text(text), "theirs");
  EXPECT_EQ(header_count_on_disk(zone.path("zone.inf")), 2);

  // Taken away once more: the last close leaves the other header too.
  CodedImage().text("PJ", "ours").text("PJ", "theirs").text("PJ", "again").write(zone.path("zone.inf"));
  std::filesystem::remove(zone.path("zone.lck"));
  testing::write_bytes(zone.path("zone.lck"), {'1'});
  ASSERT_EQ(::utimensat(AT_FDCWD, zone.path("zone.lck").c_str(), later, 0), 0);
  zone_close_keep(status);
  EXPECT_EQ(header_count_on_disk(zone.path("zone.inf")), 3);
  EXPECT_TRUE(zone.exists("zone.lck"));  // theirs
}

TEST(ZoneOpen, TheExitHandlerClosesAKeptDataBaseAndItsLock) {
  ZoneScratch zone;
  std::fflush(nullptr);  // the child's exit flushes nothing of ours twice
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 0;
    zone_open_keep(status);
    int n = 0;
    zone_pj_write(n, "kept");
    // std::exit runs the exit handlers but not the destructors of local objects, so the scratch
    // directory stays for the parent to inspect. The kept data base is left open on purpose, and
    // the exit status carries the result because a failed assertion in the child would not reach
    // the parent.
    std::exit(status == 0 && n == 1 ? 0 : 1);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  EXPECT_FALSE(zone.exists("zone.lck"));
  std::vector<char> text(80);
  int n = 0;
  zone_pj_read(n, text);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(testing::c_text(text), "kept");
}

// Parent and child each append eight records to one file at the same time. A write that worked
// from a stale header would overwrite the other's record, and the count would fall short of 16.
TEST(ZoneLocking, TwoProcessesWritingLoseNoRecord) {
  ZoneScratch zone;
  constexpr int each = 8;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  bool ok = true;
  for (int i = 0; i < each; ++i) {
    int n = 0;
    zone_pj_write(n, std::string(who) + std::to_string(i));
    ok = ok && n > 0;
  }
  // _exit skips the exit handlers and destructors, so the child neither removes the shared scratch
  // directory nor flushes output inherited from the parent.
  if (child == 0) ::_exit(ok ? 0 : 1);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  int count = 0;
  std::vector<char> text(80);
  // n is both cursor and result: each read starts behind the last record found, and the loop ends
  // when a status replaces the record number.
  for (int n = 0; zone_pj_read(n, text), n > 0;) ++count;
  EXPECT_EQ(count, 2 * each);
  EXPECT_FALSE(zone.exists("zone.lck"));
}

}  // namespace
}  // namespace records
