/*
 * Checks how the directory behind "$TMP" is chosen and how a zone gets the number that names it,
 * using real files in a scratch tree and environment variables set for each test. A call to
 * temp_directory, zone_number or expand_path does the work; the tests then read back the zone's
 * and the counter's workzone.num to see which numbers were taken. A directory once found is
 * remembered, so a test that wants a second decision calls reset_temp_directory first. The last
 * tests fork processes that compete for the same counter.
 */
#include "services/temp_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "services/config_test_support.h"
#include "services/name_expansion.h"
#include "services/status.h"
#include "services/zone_counter.h"

namespace {

using namespace services;
using namespace services::testing_support;

class TempDirectory : public ::testing::Test {
 protected:
  // The counter starts at hexadecimal 1f, so the first number handed out is 1f + 1 = 20, written
  // "00000020". The zone gets no workzone.num here: a test that needs a numbered zone writes the
  // file itself. The directory named by TSLTMP is not made either, so a success also shows that
  // missing parents are created.
  void SetUp() override {
    zone = configuration.scratch.make_directory("zone");
    configuration.scratch.make_directory("conf");
    counter = configuration.scratch.write("conf/workzone.num", "0000001f\n");
    configuration.environment.set("TSLZONE", zone);
    configuration.environment.set("TSLCONF", configuration.scratch / "conf");
    configuration.environment.set("TSLTMP", configuration.scratch / "tmp");
  }

  // Gives the message of the FatalMessage thrown, or an empty text when the call returns normally,
  // so that comparing with an expected message fails if nothing was fatal. Other exceptions go on
  // to the test.
  std::string fatal_of_temp_directory() {
    try {
      temp_directory();
    } catch (const FatalMessage& fatal) {
      return fatal.what();
    }
    return "";
  }

  Configuration configuration;
  std::string zone, counter;
};

TEST_F(TempDirectory, FixedByTsltmpdirWithoutTouchingTheZone) {
  // The trailing blank must survive: it reappears before the slash in the expanded name.
  configuration.environment.set("TSLTMPDIR", "/no/such/dir ");
  configuration.environment.unset("TSLZONE");
  EXPECT_EQ(temp_directory(), "/no/such/dir ");
  std::string name = "$TMP/erreur.tmp";
  EXPECT_EQ(expand_path(name, 384), status::ok);
  EXPECT_EQ(name, "/no/such/dir /erreur.tmp");
  EXPECT_FALSE(std::filesystem::exists(zone + "/workzone.num"));
  EXPECT_EQ(env_origin("TMP"), "from environment variable TSLTMPDIR");
}

// Taken as it stands, an empty TSLTMPDIR would make "$TMP/journal" the
// file "/journal", which every start deletes.
TEST_F(TempDirectory, EmptyOrBlankTsltmpdirCountsAsUnset) {
  for (const char* value : {"", "   "}) {
    SCOPED_TRACE(std::string("'") + value + "'");
    // Without this the second value would only see the directory remembered from the first. Both
    // rounds expect 20 because the first leaves that number in the zone's file.
    reset_temp_directory();
    configuration.environment.set("TSLTMPDIR", value);
    std::string name = "$TMP/journal";
    EXPECT_EQ(expand_path(name, 384), status::ok);
    EXPECT_EQ(name, configuration.scratch / "tmp/00000020/journal");
    EXPECT_EQ(env_origin("TMP"), "set by program");
  }
}

TEST_F(TempDirectory, NewZoneTakesTheNextNumberOfTheCounter) {
  std::string name = "$TMP/erreur.tmp";
  EXPECT_EQ(expand_path(name, 384), status::ok);
  const std::string directory = configuration.scratch / "tmp/00000020";
  EXPECT_EQ(name, directory + "/erreur.tmp");
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  // Both files hold the same number: the counter keeps the last number given, not the next one to
  // give.
  EXPECT_EQ(read_text(zone + "/workzone.num"), "00000020\n");
  EXPECT_EQ(read_text(counter), "00000020\n");
  EXPECT_EQ(env_origin("TMP"), "set by program");
}

TEST_F(TempDirectory, KnownZoneKeepsItsNumberAndItsDirectoryIsRemade) {
  configuration.scratch.write("zone/workzone.num", "0000abcd\n");
  const std::string directory = configuration.scratch / "tmp/0000abcd";
  EXPECT_EQ(temp_directory(), directory);
  EXPECT_EQ(read_text(counter), "0000001f\n");
  std::filesystem::remove(directory);
  // The zone's file now says 1, yet the remembered directory is returned and made again; the new
  // number counts only after the reset.
  configuration.scratch.write("zone/workzone.num", "00000001\n");
  EXPECT_EQ(temp_directory(), directory);
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  reset_temp_directory();
  EXPECT_EQ(temp_directory(), configuration.scratch / "tmp/00000001");
}

TEST_F(TempDirectory, ZoneOfALongPathKeepsItsNumber) {
  const std::string long_zone = configuration.scratch.make_directory(std::string(140, 'z'));
  configuration.environment.set("TSLZONE", long_zone);
  EXPECT_EQ(zone_number(), "00000020");
  EXPECT_EQ(zone_number(), "00000020");
  // 20 and not 21: the second call took no new number.
  EXPECT_EQ(read_text(counter), "00000020\n");
}

TEST_F(TempDirectory, CounterWithoutANumberRestartsAtOne) {
  // Text without hexadecimal digits counts as zero, so the next number is 1. An empty counter is
  // fatal instead, as FailuresAreFatal checks.
  configuration.scratch.write("conf/workzone.num", "zz\n");
  EXPECT_EQ(zone_number(), "00000001");
  EXPECT_EQ(read_text(counter), "00000001\n");
}

TEST_F(TempDirectory, CounterUnderTheHomeWhenTslconfIsUndefined) {
  configuration.environment.unset("TSLCONF");
  const std::string home_counter = configuration.scratch.write("home/client/tslconf/workzone.num", "00000009\n");
  // 9 + 1 gives a, which shows that the count is hexadecimal and written in lower case.
  EXPECT_EQ(zone_number(), "0000000a");
  EXPECT_EQ(read_text(home_counter), "0000000a\n");
}

TEST_F(TempDirectory, ZoneNumberMustBeHexadecimalDigits) {
  // The number becomes a component of a path, so a slash or a name to expand would lead away from
  // TSLTMP. A line end alone is an error too, unlike a file of no bytes, which is replaced.
  for (const char* content : {"$HOME\n", "../../etc\n", "a/b\n", "?TXT\n", "12 34\n", "\n", "0000001g\n"}) {
    SCOPED_TRACE(content);
    reset_temp_directory();
    configuration.scratch.write("zone/workzone.num", content);
    EXPECT_EQ(fatal_of_temp_directory(), "Error reading '" + zone + "/workzone.num' file\n");
  }
  // Trailing blanks and the CR are dropped, while the upper case is kept as written.
  configuration.scratch.write("zone/workzone.num", "0000ABCD  \r\n");
  EXPECT_EQ(zone_number(), "0000ABCD");
}

// A run killed while it wrote the zone's number left the file empty: the
// next run gives the zone a number and replaces it, instead of failing on
// it for good; the number is written beside and renamed into place.
TEST_F(TempDirectory, AZoneFileLeftEmptyIsReplaced) {
  configuration.scratch.write("zone/workzone.num", "");
  EXPECT_EQ(temp_directory(), configuration.scratch / "tmp/00000020");
  EXPECT_EQ(read_text(zone + "/workzone.num"), "00000020\n");
  // One entry, workzone.num itself: the file written beside it must not remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(zone), std::filesystem::directory_iterator()), 1);
}

TEST_F(TempDirectory, FailuresAreFatal) {
  std::filesystem::remove(counter);
  EXPECT_EQ(fatal_of_temp_directory(), "Error reading '" + counter + "' file\n");
  configuration.scratch.write("conf/workzone.num", "");
  EXPECT_EQ(fatal_of_temp_directory(), "Error reading '" + counter + "' file\n");
  // The counter is still empty at this point, so the message also shows that TSLZONE is checked
  // before the counter is read. No reset is needed between these calls, as a failure leaves
  // nothing remembered.
  configuration.environment.unset("TSLZONE");
  EXPECT_EQ(fatal_of_temp_directory(), "TSLZONE is not defined\n");

  configuration.environment.set("TSLZONE", zone);
  configuration.scratch.write("zone/workzone.num", "00000002\n");
  // A plain file stands where a parent directory is needed, so creation fails whatever the rights
  // of the user running the test.
  configuration.scratch.write("plain", "");
  configuration.environment.set("TSLTMP", configuration.scratch / "plain");
  EXPECT_EQ(fatal_of_temp_directory(),
            "Could not create temporary directory '" + (configuration.scratch / "plain/00000002") + "'");
}

TEST_F(TempDirectory, UnexpandableDirectoryIsNothingAndTriedAgain) {
  configuration.environment.unset("TSLTMP");
  EXPECT_EQ(temp_directory(), std::nullopt);
  std::string name = "$TMP/x";
  EXPECT_EQ(expand_path(name, 384), status::undefined);
  configuration.environment.set("TSLTMP", configuration.scratch / "tmp");
  EXPECT_EQ(temp_directory(), configuration.scratch / "tmp/00000020");
  // The counter moved by one step only, so the failed attempts did not use up further numbers.
  EXPECT_EQ(read_text(counter), "00000020\n");
}

// Runs count processes that ask for their zone's number at the same time;
// zone_of(i) is the zone of process i.
void race(int count, const std::function<std::string(int)>& zone_of) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set in the child, so each process has its own zone and the parent's environment is
      // unchanged; zone_of runs in the child as well.
      setenv("TSLZONE", zone_of(i).c_str(), 1);
      try {
        zone_number();
      } catch (...) {
        _exit(1);
      }
      // _exit skips destructors and exit handlers; otherwise a child could go on with the parent's
      // tests or remove the scratch directory still in use.
      _exit(0);
    }
    children.push_back(child);
  }
  // Every child is waited for before the caller reads the files, so the numbers are final by then.
  for (const pid_t child : children) {
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
  }
}

TEST_F(TempDirectory, ZonesAskingTogetherGetDistinctNumbers) {
  constexpr int count = 8;
  race(count, [&](int i) { return configuration.scratch.make_directory("zone" + std::to_string(i)); });
  std::set<std::string> numbers;
  for (int i = 0; i < count; ++i) numbers.insert(read_text(configuration.scratch / ("zone" + std::to_string(i)) + "/workzone.num"));
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(count));
  // The texts have a fixed width, so their order in the set is that of the numbers. Eight distinct
  // values from 20 to 27 (1f + 8) leave no gap.
  EXPECT_EQ(*numbers.begin(), "00000020\n");
  EXPECT_EQ(*numbers.rbegin(), "00000027\n");
  EXPECT_EQ(read_text(counter), "00000027\n");
}

TEST_F(TempDirectory, ProcessesOfOneZoneAskingTogetherShareItsNumber) {
  race(6, [&](int) { return zone; });
  EXPECT_EQ(read_text(zone + "/workzone.num"), "00000020\n");
  // Six processes moved the counter once; a number for each would have brought it to 25.
  EXPECT_EQ(read_text(counter), "00000020\n");
}

}  // namespace
