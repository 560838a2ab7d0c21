/*
 * Checks how a tool number becomes text, a file name and a path, and how it is read back from a
 * path. The text functions are tested on their own, while the path functions run on a fixture that
 * points the temporary directory and the work zone at two different places. The tables pair each
 * input with its full expected string.
 */
#include "services/tool_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "services/config_test_support.h"
#include "services/library_profile.h"

namespace {

using namespace services;

// Sets an environment variable for one test and puts the former value back.
class EnvironmentValue {
 public:
  // A null value removes the variable, so one class covers both the unset and the empty case.
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change, since setenv may invalidate the storage getenv
    // points to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    // No former value means the variable was unset, which is not the same as empty, so it is
    // removed again.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Works from a destructor so that a test left early still puts the profile back.
struct ProfileGuard {
  ~ProfileGuard() { reset_library_profile(); }
};

// Names are expanded by the library's resolver, so each test runs in a
// scratch installation whose catalogue defines nothing.
class ToolNames : public testing::Test {
 protected:
  ToolNames() {
    configuration_.environment.set("TSLTMPDIR", "/scratch/tmp");
    configuration_.environment.set("TSLZONE", "/jobs/zone");
  }
  testing_support::Configuration configuration_;
  ProfileGuard profile_;
};

// For 30012 the base is 30012 % 10000 = 12 and the sub-number 30012 / 10000 = 3. Division
// truncates towards zero, so -30012 gives a minus sign on both parts.
TEST(ToolNumberText, BaseAndSubNumber) {
  const struct { int n; const char* text; } cases[] = {
      {0, ""}, {12, "12"}, {30012, "12.3"}, {9999, "9999"}, {10000, "0.1"}, {-30012, "-12.-3"}};
  for (const auto& c : cases) EXPECT_EQ(crenom_text(c.n), c.text) << c.n;
}

TEST(ToolNumberText, FileNames) {
  EXPECT_EQ(crenom_name(0, ".inf"), "outil.inf");
  EXPECT_EQ(crenom_name(30012, ".inf"), "outil12.3.inf");
  EXPECT_EQ(crenom_name(12), "outil12");
}

// Only the last component is searched, so the directory "outils" does not count. "outil7.par" has
// no digits after its point and reads as sub-number 0, and 99999999999 does not fit an int, which
// gives 0.
TEST(ToolNumberText, NumberReadBackFromAPath) {
  const struct { const char* path; int n; } cases[] = {
      {"/jobs/zone/outil12.3.inf", 30012}, {"outil7.par", 7}, {"", 0}, {"/scratch/tmp/outil.par", 0},
      {"/tools/outils/outil12.zma", 12}, {"zone\\outil5.2.res", 20005}, {"outil-12.-3.res", -30012},
      {"notes.txt", 0}, {"outil99999999999.par", 0}};
  for (const auto& c : cases) EXPECT_EQ(crenom_number(c.path), c.n) << c.path;
  for (int n : {12, 30012, 9999, 10001}) EXPECT_EQ(crenom_number(crenom_name(n, ".inf")), n);
}

// -5 tells the two forms apart: with a sub-number only 0 is the job, without one everything below
// 1 is.
TEST_F(ToolNames, ToolfileInBothForms) {
  const struct { int n; const char* suffix; const char* with_sub; const char* without_sub; } cases[] = {
      {0, ".par", "/scratch/tmp/outil.par", "/scratch/tmp/outil.par"},
      {12, ".zma", "/jobs/zone/outil12.zma", "/jobs/zone/outil12.zma"},
      {30012, ".res", "/jobs/zone/outil12.3.res", "/jobs/zone/outil30012.res"},
      {-5, ".mul", "/jobs/zone/outil-5.mul", "/scratch/tmp/outil.mul"},
      {7, ".usi   ", "/jobs/zone/outil7.usi", "/jobs/zone/outil7.usi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // The row before left the other form set, so the default is restored first.
    reset_library_profile();
    EXPECT_EQ(toolfile(c.n, c.suffix), c.with_sub);
    set_library_profile({.tool_file_names = ToolFileNames::without_sub_number});
    EXPECT_EQ(toolfile(c.n, c.suffix), c.without_sub);
  }
}

TEST_F(ToolNames, PathsOfCrenom) {
  EXPECT_EQ(crenom_path(0, ".par"), "/scratch/tmp/outil.par");
  EXPECT_EQ(crenom_path(30012, ".inf"), "/jobs/zone/outil12.3.inf");
}

TEST_F(ToolNames, EmptyZoneCountsAsUnsetNeverAsTheRoot) {
  std::string unset_file;
  std::string unset_path;
  {
    // The inner scope puts the zone back before the empty value is set below.
    EnvironmentValue unset{"TSLZONE", nullptr};
    unset_file = toolfile(12, ".zma");
    unset_path = crenom_path(12, ".zma");
  }
  EnvironmentValue empty{"TSLZONE", ""};
  const std::string empty_file = toolfile(12, ".zma");
  EXPECT_EQ(empty_file, unset_file);
  EXPECT_EQ(crenom_path(12, ".zma"), unset_path);
  EXPECT_NE(empty_file.front(), '/');
  EXPECT_TRUE(empty_file.ends_with("/outil12.zma")) << empty_file;
  // The job's own files do not depend on the zone.
  EXPECT_EQ(toolfile(0, ".par"), "/scratch/tmp/outil.par");
}

// 10000 is not above the unit and prints whole. 11234 has base 1234, too wide for three
// characters, and 1000012 has sub-number 100, too wide for two.
TEST(ToolText, SeparatorAndFields) {
  const struct { int n; const char* separator; const char* text; } cases[] = {
      {0, ".", "0"}, {12, ".", "12"}, {30012, ".", "12.3"}, {30012, "_x_", "12_x3"},
      {30012, "", "123"}, {10000, ".", "10000"}, {10001, "-", "1-1"},
      {11234, ".", "***.1"}, {1000012, ".", "12.**"}, {-123456, ".", "*****"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(tooltext(c.n, c.separator), c.text);
  }
}

}  // namespace
