/*
 * Runs the directory module against real scratch directories, comparing whole lists of names so
 * that order and spelling are checked as well as presence. The listing tests share a fixture with
 * a small fixed tree; the others build what they need. Tests of relative paths change the working
 * directory for their own scope, and one test switches the wildcard form of the library profile
 * and puts it back on leaving.
 */
#include "services/directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "services/library_profile.h"
#include "services/test_scratch_dir.h"

namespace {

using services::dir_list;
using services::testing_support::ScratchDir;
using services::testing_support::WorkingDirectory;

// Reads the list through dir_next until it gives nothing, so each listing test also exercises the
// read position.
std::vector<std::string> all_names(std::string_view pattern) {
  auto list = dir_list(pattern);
  std::vector<std::string> names;
  while (auto name = services::dir_next(list.get())) names.push_back(*name);
  return names;
}

// Selects the early wildcard form for the lifetime of the object. The destructor resets the
// profile even when an assertion leaves the test early, so later tests see the default matcher
// again.
struct EarlyProfile {
  EarlyProfile() {
    services::LibraryProfile profile;
    profile.wildcard = services::WildcardForm::early;
    services::set_library_profile(profile);
  }
  ~EarlyProfile() { services::reset_library_profile(); }
};

// Each test gets a fresh tree: three files at the top and three in "d", with mixed extensions so
// that a pattern has something to leave out.
class DirList : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    for (const char* name : {"a.par", "b.par", "c.txt", "d/d1.par", "d/d2.par", "d/e.txt"})
      scratch.touch(name);
  }
  ScratchDir scratch;
};

TEST_F(DirList, PatternWithoutDirectoryGivesBareNames) {
  WorkingDirectory here(scratch.path());
  EXPECT_EQ(all_names("*.par"), (std::vector<std::string>{"a.par", "b.par"}));
  EXPECT_EQ(all_names("   *.par"), (std::vector<std::string>{"a.par", "b.par"}));
  EXPECT_EQ(all_names("./*.par"), (std::vector<std::string>{"a.par", "b.par"}));
  // No entry is spelled "A.PAR", so the name goes to the matcher, which ignores case and reports
  // the spelling on disk. The next line takes the exact path instead, and both give a bare name.
  EXPECT_EQ(all_names("./A.PAR"), (std::vector<std::string>{"a.par"}));
  EXPECT_EQ(all_names("./a.par"), (std::vector<std::string>{"a.par"}));
}

TEST_F(DirList, PatternWithDirectoryGivesFullPaths) {
  WorkingDirectory here(scratch.path());
  EXPECT_EQ(all_names("d/*.par"), (std::vector<std::string>{"d/d1.par", "d/d2.par"}));
  // The backslash is turned into a slash before the split, so the results carry slashes as well.
  EXPECT_EQ(all_names("d\\*.par"), (std::vector<std::string>{"d/d1.par", "d/d2.par"}));
  EXPECT_EQ(all_names(scratch / "d/e*"), (std::vector<std::string>{scratch / "d/e.txt"}));
}

// The two dot entries count as matches of "*", so a caller that wants files only has to leave them
// out itself. They sort ahead of the names because "." comes before the letters.
TEST_F(DirList, StarListsTheDirectoryItselfAndItsParent) {
  EXPECT_EQ(all_names(scratch / "d/*"),
            (std::vector<std::string>{scratch / "d/.", scratch / "d/..", scratch / "d/d1.par",
                                      scratch / "d/d2.par", scratch / "d/e.txt"}));
}

TEST_F(DirList, NothingToListGivesAnEmptyList) {
  for (const std::string& pattern : {std::string(""), std::string("   "), scratch / "*.zma",
                                    scratch / "missing/*", scratch / "a.par/*", scratch / "d/"}) {
    SCOPED_TRACE(pattern);
    auto list = dir_list(pattern);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(services::dir_count(list.get()), 0);
    EXPECT_EQ(services::dir_next(list.get()), std::nullopt);
    EXPECT_EQ(services::file_exists(pattern), 0);
  }
}

TEST_F(DirList, ReadingPastTheLastNameAndWithoutListGivesNothing) {
  auto list = dir_list(scratch / "c.*");
  EXPECT_EQ(services::dir_count(list.get()), 1);
  EXPECT_EQ(services::dir_next(list.get()), scratch / "c.txt");
  EXPECT_EQ(services::dir_next(list.get()), std::nullopt);
  EXPECT_EQ(services::dir_free(list), 0);
  // The first dir_free left the pointer null, so a second call reports -1, and counting and
  // reading then behave as without a list.
  EXPECT_EQ(services::dir_free(list), -1);
  EXPECT_EQ(services::dir_count(list.get()), -1);
  EXPECT_EQ(services::dir_next(list.get()), std::nullopt);
}

TEST_F(DirList, FileExistsIgnoresTheCaseOfTheLastComponent) {
  EXPECT_EQ(services::file_exists(scratch / "A.PAR"), 1);
  // The directory part is respelled too, and the result shows the names on disk, not those of the
  // pattern.
  EXPECT_EQ(all_names(scratch / "D/D1.PAR"), (std::vector<std::string>{scratch / "d/d1.par"}));
  EXPECT_EQ(services::file_exists(scratch / "A.PARX"), 0);
}

TEST_F(DirList, ExactSpellingWinsOverOtherCases) {
  scratch.touch("A.PAR");
  EXPECT_EQ(all_names(scratch / "A.PAR"), (std::vector<std::string>{scratch / "A.PAR"}));
  EXPECT_EQ(all_names(scratch / "a.par"), (std::vector<std::string>{scratch / "a.par"}));
  // Neither file is spelled "A.Par", so the matcher accepts both; capitals sort before small
  // letters, which fixes the order. The test needs a file system that tells the two names apart.
  EXPECT_EQ(all_names(scratch / "A.Par"),
            (std::vector<std::string>{scratch / "A.PAR", scratch / "a.par"}));
}

TEST_F(DirList, EarlyMatcherFindsOnlyExactOrLowerCasePatterns) {
  EarlyProfile early;
  EXPECT_EQ(services::file_exists(scratch / "a.par"), 1);
  // The default matcher finds this same name in the test of file_exists above; the early one does
  // not fold the capitals of the pattern.
  EXPECT_EQ(services::file_exists(scratch / "A.PAR"), 0);
  scratch.touch("outil12.zma");
  // A single "#" covers both digits of "outil12.zma" here.
  EXPECT_EQ(all_names(scratch / "outil#.zma"), (std::vector<std::string>{scratch / "outil12.zma"}));
}

TEST_F(DirList, FindSpellingGivesTheNameOnDisk) {
  EXPECT_EQ(services::find_spelling(scratch / "d/d1.par"), scratch / "d/d1.par");
  EXPECT_EQ(services::find_spelling(scratch / "D/D1.Par"), scratch / "d/d1.par");
  EXPECT_EQ(services::find_spelling(scratch / "D\\E.TXT"), scratch / "d/e.txt");
  // The parent "x" exists in no spelling, so the search ends before "d1.par" is looked for
  // anywhere.
  EXPECT_EQ(services::find_spelling(scratch / "x/d1.par"), std::nullopt);
  WorkingDirectory here(scratch.path());
  EXPECT_EQ(services::find_spelling("C.TXT"), "c.txt");
}

TEST(NormaliseSeparators, RunsBecomeOneSlashAndTheEndOneGoes) {
  // The doubled backslashes are C++ escapes: the first path holds two slashes and then three
  // backslashes, and each run becomes one slash.
  const struct { const char* path; const char* normal; } cases[] = {
      {"a//b\\\\\\c", "a/b/c"}, {"\\\\a", "/a"}, {"a/b/", "a/b"}, {"a\\", "a"},
      {"/", "/"},               {"//", "/"},     {"", ""},         {"abc", "abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(services::normalise_separators(c.path), c.normal);
  }
}

TEST(IsDir, TestsDirectoriesWithAnySeparators) {
  ScratchDir scratch;
  scratch.touch("t/file");
  EXPECT_EQ(services::is_dir(scratch / "t"), 1);
  EXPECT_EQ(services::is_dir(scratch / "t/"), 1);
  EXPECT_EQ(services::is_dir(scratch / "t\\\\"), 1);
  EXPECT_EQ(services::is_dir(scratch / "t/file"), 0);
  EXPECT_EQ(services::is_dir(scratch / "u"), 0);
  EXPECT_EQ(services::is_dir(""), 0);
  // The raw test passes the backslash on as part of the name, and no entry is called that.
  EXPECT_EQ(services::is_dir_raw(scratch / "t\\"), 0);
  EXPECT_EQ(services::is_dir_raw(scratch / "t"), 1);
}

TEST(MakeDir, CreatesOneDirectoryOnly) {
  ScratchDir scratch;
  EXPECT_EQ(services::make_dir(scratch / "n\\"), 0);
  EXPECT_EQ(services::is_dir(scratch / "n"), 1);
  EXPECT_EQ(services::make_dir(scratch / "n"), -1);  // already there
  // The parent "p" is missing, and make_dir creates a single level only.
  EXPECT_EQ(services::make_dir(scratch / "p/q"), -1);
  EXPECT_EQ(services::mkdir_raw(scratch / "r"), 0);
}

TEST(MakeDir, RefusedAccessIsAFailureWhenNoDirectoryIsThere) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  ScratchDir scratch;
  scratch.touch("locked/f");
  // Read and search permission without write lets the path be looked up but refuses a new entry.
  // That is the access error that mkdir_raw forgives only if the directory is there.
  std::filesystem::permissions(scratch / "locked", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
  EXPECT_EQ(services::make_dir(scratch / "locked/new"), -1);
  EXPECT_EQ(services::is_dir(scratch / "locked/new"), 0);
  EXPECT_EQ(services::make_dirs(scratch / "locked/new/deeper"), -1);
  // Write permission has to come back, since without it the file inside "locked" could not be
  // removed.
  std::filesystem::permissions(scratch / "locked", std::filesystem::perms::owner_all);
}

TEST(MakeDirs, CreatesEveryMissingParentFromTheFirstMissingOne) {
  ScratchDir scratch;
  scratch.touch("t/keep");
  EXPECT_EQ(services::make_dirs(scratch / "t\\a\\b"), 0);
  EXPECT_EQ(services::is_dir(scratch / "t/a"), 1);
  EXPECT_EQ(services::is_dir(scratch / "t/a/b"), 1);
  // The same call on make_dir would give -1; make_dirs treats an existing directory as done.
  EXPECT_EQ(services::make_dirs(scratch / "t/a/b/"), 0);  // already there
  EXPECT_EQ(services::make_dirs(scratch / "x//y/z/"), 0);
  EXPECT_EQ(services::is_dir(scratch / "x/y/z"), 1);
}

TEST(MakeDirs, FailsWhereAFileStandsInTheWay) {
  ScratchDir scratch;
  scratch.touch("f");
  // "f" is a file, so the first missing parent is "f" itself, and creating it fails before "f/a"
  // is tried.
  EXPECT_EQ(services::make_dirs(scratch / "f/a/b"), -1);
  EXPECT_EQ(services::make_dirs(scratch / "f"), -1);
  EXPECT_EQ(services::make_dirs(""), -1);
}

TEST(MakeDirs, RelativePathCreatesItsFirstComponentToo) {
  ScratchDir scratch;
  WorkingDirectory here(scratch.path());
  // With no leading slash the first parent tried is "top", which must be created like the rest.
  EXPECT_EQ(services::make_dirs("top/mid/low"), 0);
  EXPECT_EQ(services::is_dir(scratch / "top/mid/low"), 1);
}

TEST(CwdName, GivesTheLastComponentOfTheWorkingDirectory) {
  ScratchDir scratch;
  scratch.touch("here/f");
  WorkingDirectory here(scratch / "here");
  std::string directory;
  EXPECT_EQ(services::cwd_name(directory), "here");
  // The output argument holds the full path, of which the returned name is only the end.
  EXPECT_EQ(services::is_dir(directory), 1);
}

}  // namespace
