/*
 * Checks the safe Z lookup and store against real files in a scratch work zone, with the console
 * captured so that both warnings and silence can be asserted. Each test plants a ".zma" file, a
 * journal entry, both or neither, calls the code, then reads back the value, the flags and what is
 * left on disk. Failures are forced through the file system: a directory takes the name of a file,
 * or a size limit cuts a write short. The journal, units and lock files are state outside the
 * fixture, so its destructor resets them between tests.
 */
#include "facets/safe_z.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <string>

#include "records/tool_journal.h"
#include "records/zone_base.h"
#include "services/config_test_support.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/library_profile.h"
#include "services/lock_files.h"
#include "services/sequential_open.h"
#include "services/temp_directory.h"

namespace facets {
namespace {

using services::testing::ConsoleCapture;
using services::testing_support::Configuration;
using services::testing_support::read_text;

// The path of the ".zma" file, a newline and four blanks follow this on the console.
const std::string warning_prefix = "    \n !!! attention vous utilisez outil.zma !!!";

// A scratch work zone (TSLZONE) with its temporary directory and the
// console captured; the tool journals lie in the zone.
class SafeZ : public testing::Test {
 protected:
  SafeZ() {
    configuration_.environment.set("TSLZONE", configuration_.scratch.make_directory("zone"));
    configuration_.environment.set("TSLTMPDIR", configuration_.scratch.make_directory("tmp"));
  }
  // This body runs before the members are destroyed, so the journal and the units are reset while
  // configuration_ still exists.
  ~SafeZ() override {
    records::reset_tool_journal();
    records::reset_zone_base();
    services::reset_lock_files();
    services::reset_units();
    services::reset_temp_directory();
  }
  std::string zone(const std::string& name) const { return configuration_.scratch / ("zone/" + name); }

  // Reads key 41 straight from the journal, bypassing the lookup under test; the tests take n of 1
  // or more as proof of an entry.
  static std::string journal_entry(int tool, int& n) {
    std::string text(40, ' ');
    n = 0;
    records::journal_read_key_f(tool, n, records::safe_z_key, text);
    return text;
  }

  // The start value shows whether the lookup wrote z: a result still equal to it means z was left
  // alone.
  float lookup(int tool, int& ok, float start = -1.0f) {
    float z = start;
    lizsecu(services::freeunit(), tool, z, ok);
    return z;
  }

  Configuration configuration_;
  ConsoleCapture console_;
};

// The two sources disagree on purpose, 55.5 against 10.0, so the result tells which one was used.
TEST_F(SafeZ, JournalEntryIsTakenSilentlyAndTheZmaFileIsNotTouched) {
  int ok = 0;
  int n = 0;
  records::journal_write_key(12, n, records::safe_z_key, safe_z_entry_text(55.5f));
  ASSERT_GE(n, 1);
  configuration_.scratch.write("zone/outil12.zma", " 10.0\r\n");
  EXPECT_EQ(lookup(12, ok), 55.5f);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(console_.bytes(), "");
  EXPECT_EQ(read_text(zone("outil12.zma")), " 10.0\r\n");
}

TEST_F(SafeZ, ZmaFileOnlyWarnsOnceAndIsCopiedIntoTheJournal) {
  int ok = 0;
  const std::string file = configuration_.scratch.write("zone/outil12.zma", "  42.25\n");
  EXPECT_EQ(lookup(12, ok), 42.25f);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(console_.bytes(), warning_prefix + file + "\n    ");
  EXPECT_EQ(read_text(file), "  42.25\n");  // the value came from it: left as it was

  int n = 0;
  // The text takes 18 characters, so 22 blanks fill the entry to 40.
  EXPECT_EQ(journal_entry(12, n), " 42.25   outil.zma" + std::string(22, ' '));
  EXPECT_GE(n, 1);
  EXPECT_TRUE(std::filesystem::exists(zone("outil12.inf")));

  EXPECT_EQ(lookup(12, ok), 42.25f);
  // The capture accumulates, so an unchanged text proves that the second lookup gave no warning.
  EXPECT_EQ(console_.bytes(), warning_prefix + file + "\n    ");  // nothing more
}

TEST_F(SafeZ, NeitherLeavesTheValueAndSaysNothing) {
  // Starting at 7 shows that the lookup itself sets the flag to 0.
  int ok = 7;
  EXPECT_EQ(lookup(12, ok, 3.5f), 3.5f);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(console_.bytes(), "");
}

TEST_F(SafeZ, WithoutAJournalTheValueCountsButTheFlagStaysDown) {
  // A directory under the journal's own name blocks its creation, even when the tests run with
  // full rights.
  std::filesystem::create_directories(zone("outil12.inf"));  // no journal can be made there
  int ok = 7;
  configuration_.scratch.write("zone/outil12.zma", " 8.0\n");
  EXPECT_EQ(lookup(12, ok), 8.0f);
  EXPECT_EQ(ok, 0);
}

// The value read is still the tool's safe Z; that it could not be copied
// is said on the console and in the error log.
TEST_F(SafeZ, AJournalThatCannotBeWrittenIsReportedAndTheValueFound) {
  std::filesystem::create_directories(zone("outil12.inf"));
  configuration_.scratch.write("zone/outil12.zma", " 8.0\n");
  float z = -1.0f;
  const SafeZLookup found = find_safe_z(services::freeunit(), 12, z);
  EXPECT_TRUE(found.found);
  EXPECT_FALSE(found.in_journal);
  EXPECT_EQ(z, 8.0f);
  const std::string message = "Safe Z of tool 12 not written into its journal " + zone("outil12.inf");
  EXPECT_NE(console_.bytes().find(message), std::string::npos) << console_.bytes();
  EXPECT_NE(read_text(configuration_.scratch / "tmp/tslerror.prg").find(message), std::string::npos);
}

TEST_F(SafeZ, LookupSaysWhereTheValueCameFrom) {
  float z = 3.5f;
  SafeZLookup found = find_safe_z(services::freeunit(), 12, z);
  EXPECT_FALSE(found.found);
  EXPECT_FALSE(found.in_journal);
  EXPECT_EQ(z, 3.5f);
  EXPECT_EQ(safe_z_missing_text(12), "Safe Z of tool 12 missing: no journal entry and no file " + zone("outil12.zma"));

  configuration_.scratch.write("zone/outil12.zma", " 8.0\n");
  found = find_safe_z(services::freeunit(), 12, z);
  EXPECT_TRUE(found.found && found.in_journal);
  EXPECT_EQ(z, 8.0f);
}

// A write that fails half-way (here a file size limit of 3 bytes, in a
// child process) leaves the safe Z file as it was, and no new file beside.
TEST_F(SafeZ, ARewriteThatFailsLeavesTheZmaFileWhole) {
  const std::string file = configuration_.scratch.write("zone/outil12.zma", "  42.25\n");
  // The size limit cannot be lifted from a process at will, so only a child takes it on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the child.
    const rlimit limit{3, 3};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      int ok = 0;
      zsafestore(12, 9.0f, ok);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(read_text(file), "  42.25\n");
  for (const auto& entry : std::filesystem::directory_iterator(zone("")))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

TEST_F(SafeZ, ToolNumberRuleOfTheProfile) {
  configuration_.scratch.write("zone/outil12.zma", " 20.0\n");
  configuration_.scratch.write("zone/outil12.1.zma", " 30.0\n");
  int ok = 0;
  // 10012 is 1 * 10000 + 12, hence the file name outil12.1.zma.
  EXPECT_EQ(lookup(10012, ok), 30.0f);  // as given: the tool with sub-number 1

  services::set_library_profile({.safe_z_tool_remainder = true});
  // Now 10012 % 10000 = 12, so outil12.zma is read and the copy goes into the journal of tool 12.
  EXPECT_EQ(lookup(10012, ok), 20.0f);
  int n = 0;
  journal_entry(12, n);
  EXPECT_GE(n, 1);
  // 1000 is not above the threshold; 1001 is, but its remainder is 1001 again.
  EXPECT_EQ(safe_z_tool(1000), 1000);
  EXPECT_EQ(safe_z_tool(1001), 1001);
  EXPECT_EQ(safe_z_tool(30012), 12);
}

TEST_F(SafeZ, AZmaFileThatCannotBeRewrittenIsLeftAndTheJournalStillWritten) {
  // The name is taken by a directory: no file can be made anew there.
  std::filesystem::create_directories(zone("outil12.zma"));
  int ok = 0;
  zsafestore(12, 9.0f, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(std::filesystem::is_directory(zone("outil12.zma")));
  int n = 0;
  // " 9.0", three blanks and the nine letters of the name make 16 characters; the 17th is the
  // first padding blank.
  EXPECT_EQ(journal_entry(12, n).substr(0, 17), " 9.0   outil.zma ");
  EXPECT_GE(n, 1);
  EXPECT_FALSE(services::unit_is_open(3));
}

}  // namespace
}  // namespace facets
