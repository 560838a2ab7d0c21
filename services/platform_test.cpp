/*
 * Checks the operating system layer and the queries built on it against a scratch directory, the
 * running process and the real clock. Values that depend on the machine or the moment are checked
 * by range or against a second reading.
 */
#include "services/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "services/platform_queries.h"
#include "services/test_scratch_dir.h"

namespace {

using services::testing_support::ScratchDir;

TEST(FindFiles, GivesEveryEntryOnceWithTheDotEntries) {
  ScratchDir scratch;
  scratch.touch("one");
  scratch.touch("two/three");
  services::FindFiles find(scratch.path());
  ASSERT_TRUE(find.started());
  std::vector<std::string> names;
  while (auto name = find.next()) names.push_back(*name);
  // The system gives entries in no fixed order, hence the sort. "three" is absent because
  // subdirectories are not entered.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one", "two"}));
  // Asking again after the end still gives nothing.
  EXPECT_EQ(find.next(), std::nullopt);
}

TEST(FindFiles, MissingDirectoryGivesNoEntry) {
  ScratchDir scratch;
  services::FindFiles find(scratch / "missing");
  EXPECT_FALSE(find.started());
  EXPECT_EQ(find.next(), std::nullopt);
}

TEST(Platform, ProcessIdAndEntries) {
  ScratchDir scratch;
  scratch.touch("f");
  EXPECT_EQ(services::process_id(), static_cast<unsigned long>(::getpid()));
  EXPECT_TRUE(services::entry_exists(scratch / "f"));
  // Holds only where the file system tells upper from lower case.
  EXPECT_FALSE(services::entry_exists(scratch / "F"));
  EXPECT_FALSE(services::entry_exists(""));
  // mkdir reports EEXIST for a plain file of that name as well.
  EXPECT_EQ(services::make_directory(scratch / "f"), EEXIST);
  EXPECT_EQ(services::make_directory(scratch / "g"), 0);
  EXPECT_TRUE(services::is_directory(scratch / "g"));
}

TEST(PlatformQueries, CodesAndProcessorCount) {
  int code = 0, kind = 0;
  services::platform_code(code);
  services::system_kind(kind);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(kind, 1);
  // Drops a count kept by an earlier call, so that the next one asks the platform.
  services::reset_cpu_count();
  EXPECT_GE(services::cpu_count(), 1);
  EXPECT_EQ(services::cpu_count_f(), services::cpu_count());
  EXPECT_EQ(services::os_minus_one_f(), -1);
}

TEST(PlatformQueries, LocalDateAndTimeAreThoseOfTheClock) {
  // The clock is read twice, so only year and month are compared exactly; finer fields change more
  // often between the readings.
  const std::time_t before = std::time(nullptr);
  const services::CalendarTime now = services::local_date_time();
  std::tm expected{};
  localtime_r(&before, &expected);
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  // The start values lie outside the accepted ranges, so a field left unset fails; hour, minute
  // and second need -1 because 0 is valid there.
  int day = 0, month = 0, year = 0, hour = -1, minute = -1, second = -1;
  services::osdate(day, month, year);
  services::ostime(hour, minute, second);
  EXPECT_GE(year, 2000);
  EXPECT_TRUE(month >= 1 && month <= 12);
  // A second of 60 is a leap second.
  EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60);
}

}  // namespace
