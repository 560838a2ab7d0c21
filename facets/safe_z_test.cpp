#include "facets/safe_z.h"

#include <gtest/gtest.h>

#include <string>

#include "facets/safe_z_journal.h"
#include "services/config_test_support.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/library_profile.h"
#include "services/sequential_open.h"
#include "services/temp_directory.h"

namespace facets {
namespace {

using services::testing::ConsoleCapture;
using services::testing_support::Configuration;
using services::testing_support::read_text;

const std::string warning_prefix = "    \n !!! attention vous utilisez outil.zma !!!";

// A scratch work zone (TSLZONE) with its temporary directory, the console
// captured and the journal stand-in keeping what is written.
class SafeZ : public testing::Test {
 protected:
  SafeZ() {
    configuration_.environment.set("TSLZONE", configuration_.scratch.make_directory("zone"));
    configuration_.environment.set("TSLTMPDIR", configuration_.scratch.make_directory("tmp"));
    set_safe_z_journal_memory(true);
  }
  ~SafeZ() override {
    reset_safe_z_journal();
    services::reset_units();
    services::reset_temp_directory();
  }
  std::string zone(const std::string& name) const { return configuration_.scratch / ("zone/" + name); }

  float lookup(int tool, int& ok, float start = -1.0f) {
    float z = start;
    lizsecu(services::freeunit(), tool, z, ok);
    return z;
  }

  Configuration configuration_;
  ConsoleCapture console_;
};

TEST_F(SafeZ, JournalEntryIsTakenSilentlyAndTheZmaFileIsNotTouched) {
  int ok = 0;
  safe_z_journal_write(12, -1, safe_z_entry_text(55.5f));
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
  EXPECT_EQ(read_text(file), " 42.25\r\n");  // rewritten list-directed

  std::string entry;
  ASSERT_GE(safe_z_journal_read(12, entry), 1);
  EXPECT_EQ(entry, " 42.25   outil.zma" + std::string(22, ' '));

  EXPECT_EQ(lookup(12, ok), 42.25f);
  EXPECT_EQ(console_.bytes(), warning_prefix + file + "\n    ");  // nothing more
}

TEST_F(SafeZ, NeitherLeavesTheValueAndSaysNothing) {
  int ok = 7;
  EXPECT_EQ(lookup(12, ok, 3.5f), 3.5f);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(console_.bytes(), "");
}

TEST_F(SafeZ, WithoutAJournalTheValueCountsButTheFlagStaysDown) {
  set_safe_z_journal_memory(false);
  int ok = 7;
  configuration_.scratch.write("zone/outil12.zma", " 8.0\n");
  EXPECT_EQ(lookup(12, ok), 8.0f);
  EXPECT_EQ(ok, 0);
}

TEST_F(SafeZ, ToolNumberRuleOfTheProfile) {
  configuration_.scratch.write("zone/outil12.zma", " 20.0\n");
  configuration_.scratch.write("zone/outil12.1.zma", " 30.0\n");
  int ok = 0;
  EXPECT_EQ(lookup(10012, ok), 30.0f);  // as given: the tool with sub-number 1

  services::set_library_profile({.safe_z_tool_remainder = true});
  EXPECT_EQ(lookup(10012, ok), 20.0f);
  std::string entry;
  EXPECT_GE(safe_z_journal_read(12, entry), 1);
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
  std::string entry;
  EXPECT_GE(safe_z_journal_read(12, entry), 1);
  EXPECT_FALSE(services::unit_is_open(3));
}

}  // namespace
}  // namespace facets
