/*
 * Checks the directory services against real files made in scratch directories: listing by
 * pattern, finding the spelling on disk, normalising separators, and testing for and creating
 * directories. The listing tests share a fixture with a small fixed tree and read results through
 * one helper that drains a list in order. The FindSpelling tests change a directory between
 * look-ups, from this process and from others, and often take find_spelling_by_listing as the
 * reference answer. They start with reset_spelling_index, so what the index holds comes from the
 * test itself.
 */
#include "services/directories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include "services/library_profile.h"
#include "services/test_scratch_dir.h"
#include "services/wildcard.h"

namespace {

using services::dir_list;
using services::testing_support::ScratchDir;
using services::testing_support::WorkingDirectory;

// Drains the list until dir_next gives nothing; the loop tests the optional, not the text. The
// order is kept as delivered, so comparing with a literal vector also checks the sorting.
std::vector<std::string> all_names(std::string_view pattern) {
  auto list = dir_list(pattern);
  std::vector<std::string> names;
  while (auto name = services::dir_next(list.get())) names.push_back(*name);
  return names;
}

// The library profile outlives a test, so the destructor puts it back even when an assertion
// leaves the test early. Without that, later tests would run with the early matcher.
struct EarlyProfile {
  EarlyProfile() {
    services::LibraryProfile profile;
    profile.wildcard = services::WildcardForm::early;
    services::set_library_profile(profile);
  }
  ~EarlyProfile() { services::reset_library_profile(); }
};

// gtest builds a new fixture for each test, so files that one test adds, such as "A.PAR", do not
// show up in another.
class DirList : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running without its tree.
    ASSERT_FALSE(scratch.path().empty());
    for (const char* name : {"a.par", "b.par", "c.txt", "d/d1.par", "d/d2.par", "d/e.txt"})
      scratch.touch(name);
  }
  ScratchDir scratch;
};

TEST_F(DirList, PatternWithoutDirectoryGivesBareNames) {
  WorkingDirectory here(scratch.path());
  // The bare result shows that no directory is put in front. The next patterns show that leading
  // blanks and "./" leave no trace in the names either.
  EXPECT_EQ(all_names("*.par"), (std::vector<std::string>{"a.par", "b.par"}));
  EXPECT_EQ(all_names("   *.par"), (std::vector<std::string>{"a.par", "b.par"}));
  EXPECT_EQ(all_names("./*.par"), (std::vector<std::string>{"a.par", "b.par"}));
  // The name comes back as the disk spells it, not as the pattern does.
  EXPECT_EQ(all_names("./A.PAR"), (std::vector<std::string>{"a.par"}));
  EXPECT_EQ(all_names("./a.par"), (std::vector<std::string>{"a.par"}));
}

TEST_F(DirList, PatternWithDirectoryGivesFullPaths) {
  WorkingDirectory here(scratch.path());
  EXPECT_EQ(all_names("d/*.par"), (std::vector<std::string>{"d/d1.par", "d/d2.par"}));
  // The literal holds one backslash; it separates directories like a slash and comes back as one.
  EXPECT_EQ(all_names("d\\*.par"), (std::vector<std::string>{"d/d1.par", "d/d2.par"}));
  EXPECT_EQ(all_names(scratch / "d/e*"), (std::vector<std::string>{scratch / "d/e.txt"}));
}

TEST_F(DirList, StarListsTheDirectoryItselfAndItsParent) {
  // "." and ".." match the star too, and sort first because '.' comes before the letters.
  EXPECT_EQ(all_names(scratch / "d/*"),
            (std::vector<std::string>{scratch / "d/.", scratch / "d/..", scratch / "d/d1.par",
                                      scratch / "d/d2.par", scratch / "d/e.txt"}));
}

TEST_F(DirList, NothingToListGivesAnEmptyList) {
  // In turn: no pattern, only blanks, no match, a directory that is not there, a plain file used
  // as a directory, and a directory with no last component.
  for (const std::string& pattern : {std::string(""), std::string("   "), scratch / "*.zma",
                                    scratch / "missing/*", scratch / "a.par/*", scratch / "d/"}) {
    SCOPED_TRACE(pattern);
    auto list = dir_list(pattern);
    // A list without names is still a list: its count is 0, whereas a null list counts as -1.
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
  // The first dir_free used the list up, so a second one reports -1. Counting and reading then
  // behave as they do without a list, giving -1 and nothing.
  EXPECT_EQ(services::dir_free(list), -1);
  EXPECT_EQ(services::dir_count(list.get()), -1);
  EXPECT_EQ(services::dir_next(list.get()), std::nullopt);
}

TEST_F(DirList, FileExistsIgnoresTheCaseOfTheLastComponent) {
  EXPECT_EQ(services::file_exists(scratch / "A.PAR"), 1);
  // The directory part is matched without regard to case as well: "D" leads to "d", and both
  // components return in their disk spelling.
  EXPECT_EQ(all_names(scratch / "D/D1.PAR"), (std::vector<std::string>{scratch / "d/d1.par"}));
  // The whole name has to match; a.par is not found for a name that merely begins with it.
  EXPECT_EQ(services::file_exists(scratch / "A.PARX"), 0);
}

// Needs a file system that tells case apart, since a.par and A.PAR must exist side by side.
TEST_F(DirList, ExactSpellingWinsOverOtherCases) {
  scratch.touch("A.PAR");
  EXPECT_EQ(all_names(scratch / "A.PAR"), (std::vector<std::string>{scratch / "A.PAR"}));
  EXPECT_EQ(all_names(scratch / "a.par"), (std::vector<std::string>{scratch / "a.par"}));
  // "A.Par" is neither file's exact spelling, so both match, the upper-case one first in byte
  // order.
  EXPECT_EQ(all_names(scratch / "A.Par"),
            (std::vector<std::string>{scratch / "A.PAR", scratch / "a.par"}));
}

TEST_F(DirList, EarlyMatcherFindsOnlyExactOrLowerCasePatterns) {
  EarlyProfile early;
  EXPECT_EQ(services::file_exists(scratch / "a.par"), 1);
  // a.par is on disk, yet the upper-case pattern misses it; the default matcher finds it.
  EXPECT_EQ(services::file_exists(scratch / "A.PAR"), 0);
  scratch.touch("outil12.zma");
  // One '#' covers both digits of "12" here.
  EXPECT_EQ(all_names(scratch / "outil#.zma"), (std::vector<std::string>{scratch / "outil12.zma"}));
}

TEST_F(DirList, FindSpellingGivesTheNameOnDisk) {
  EXPECT_EQ(services::find_spelling(scratch / "d/d1.par"), scratch / "d/d1.par");
  EXPECT_EQ(services::find_spelling(scratch / "D/D1.Par"), scratch / "d/d1.par");
  // Backslashes are accepted in the path, and the answer has slashes.
  EXPECT_EQ(services::find_spelling(scratch / "D\\E.TXT"), scratch / "d/e.txt");
  EXPECT_EQ(services::find_spelling(scratch / "x/d1.par"), std::nullopt);
  WorkingDirectory here(scratch.path());
  // A bare name is sought in the working directory and answered without a directory.
  EXPECT_EQ(services::find_spelling("C.TXT"), "c.txt");
}

// What dir_list gives for a name without wildcards, from a fresh listing.
std::vector<std::string> listed_matches(const std::string& directory, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string on_disk = entry.path().filename().string();
    if (services::dir_match(name, on_disk, 0) == 1) names.push_back(on_disk);
  }
  // directory_iterator leaves out "." and "..", which dir_list does match, so they are tried
  // separately.
  for (const char* dot : {".", ".."})
    if (services::dir_match(name, dot, 0) == 1) names.emplace_back(dot);
  // The iterator's order is unspecified. Sorting before the prefix is added is enough, as a prefix
  // common to all names does not change their order.
  std::sort(names.begin(), names.end());
  for (auto& n : names) n = directory + '/' + n;
  return names;
}

// Random creations, deletions and renames, by this process and by others,
// of names that often differ only by case; after each, look-ups of random
// names give what a fresh listing gives.
TEST(FindSpelling, GivesWhatAFreshListingGivesWhateverChangesTheDirectory) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  services::reset_spelling_index();
  // The fixed seed repeats the same sequence of choices on each run, so the step number in a
  // failure message can be reached again.
  std::mt19937 random(20270103);
  // So few letters make clashes frequent: lengths 1 to 3 give 5 + 25 + 125 = 155 names, but only 3
  // + 9 + 27 = 39 once case is ignored. "." and ".." can come up too.
  const std::string letters = "aAbB.";
  auto random_name = [&] {
    std::string name(1 + random() % 3, 'a');
    for (char& c : name) c = letters[random() % letters.size()];
    return name;
  };
  // No random name can equal "Sub", or "old" used below, in any case, because their letters are
  // not in the alphabet.
  const std::string sub = "Sub";
  std::filesystem::create_directory(scratch / sub);
  auto random_path = [&](bool in_sub) { return scratch / ((in_sub ? sub + "/" : "") + random_name()); };
  // ASSERT_EQ returns from the lambda only; a failing command marks the test as failed but the
  // loop goes on.
  auto shell = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };

  for (int step = 0; step < 1500; ++step) {
    const std::string a = random_path(random() % 2 == 0);
    const std::string b = random_path(random() % 2 == 0);
    // Calls may fail, for instance unlink on a directory or rename of a missing name. That does no
    // harm: the checks below compare with whatever state results. Creation has two of the nine
    // cases, so the directories do not run empty.
    switch (random() % 9) {
      case 0:
      case 1: {
        const int fd = ::open(a.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
        break;
      }
      case 2: ::unlink(a.c_str()); break;
      case 3: std::rename(a.c_str(), b.c_str()); break;
      case 4: ::mkdir(a.c_str(), 0755); break;
      case 5: ::rmdir(a.c_str()); break;
      case 6:  // another process
        // The closing "true" gives status 0 even when touch or rm fails, which the check in shell
        // requires.
        if (step % 10 == 0) shell("touch '" + a + "' 2>/dev/null; rm -f '" + b + "' 2>/dev/null; true");
        break;
      case 7:  // the directory replaced by another of the same path (often of the same inode too)
        if (step % 20 == 0) {
          std::filesystem::rename(scratch / sub, scratch / "old");
          // Removing the old directory first frees its inode for the new one; otherwise both exist
          // for a while and their inodes differ.
          if (random() % 2 == 0) std::filesystem::remove_all(scratch / "old");
          std::filesystem::create_directory(scratch / sub);
          if (random() % 2 == 0) std::ofstream(scratch / (sub + "/" + random_name())) << "x";
          std::filesystem::remove_all(scratch / "old");
        }
        break;
      case 8:  // a bare name under another working directory
        if (step % 10 == 0) {
          // The same bare name can have another answer here, since the directory it refers to has
          // changed without any change on disk.
          WorkingDirectory here(random() % 2 == 0 ? scratch.path() : scratch / sub);
          const std::string name = random_name();
          EXPECT_EQ(services::find_spelling(name), services::find_spelling_by_listing(name)) << name;
        }
        break;
    }
    for (int look = 0; look < 8; ++look) {
      const bool in_sub = random() % 2 == 0;
      const std::string name = random_name();
      // The subdirectory is never given as "Sub", so its own spelling has to be resolved before
      // the name in it.
      for (const std::string& directory : {scratch.path(), scratch / (in_sub ? "SUB" : "sub")}) {
        const std::string path = directory + "/" + name;
        ASSERT_EQ(services::find_spelling(path), services::find_spelling_by_listing(path)) << "step " << step << ": " << path;
      }
      // Skips names made of dots alone: "." and "..." are left out, "a." and "ab" are checked.
      if (name.find('.') == std::string::npos || name.find_first_not_of('.') != std::string::npos) {
        const std::string directory = in_sub ? scratch / sub : scratch.path();
        auto listing = listed_matches(directory, name);
        // An exact spelling wins over the others: with "a" and "A" on disk, listed_matches gives
        // both for "a" but dir_list only "a".
        if (std::filesystem::exists(directory + "/" + name)) listing = {directory + "/" + name};
        ASSERT_EQ(all_names(directory + "/" + name), listing) << "step " << step << ": " << name;
      }
    }
  }
}

// A name missing at one look-up is answered from the index at the next;
// it is found all the same once this process or another has made it, in
// any case, and missed again once removed. "." and ".." are never listed
// but are there.
TEST(FindSpelling, ANameMissingBeforeIsFoundOnceMadeAndMissedOnceRemoved) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  services::reset_spelling_index();
  const std::string dbug = scratch / "dbug.dat";
  auto shell = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
  // One row makes the very name looked up, the other a name differing in case, so found is the
  // spelling that must come back.
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> remove;
    std::string found;
  } cases[] = {
      {"by this process", [&] { scratch.touch("dbug.dat"); }, [&] { ::unlink(dbug.c_str()); }, dbug},
      {"by another process", [&] { shell("touch '" + scratch / "DBUG.dat" + "'"); },
       [&] { shell("rm '" + scratch / "DBUG.dat" + "'"); }, scratch / "DBUG.dat"},
  };
  for (const auto& c : cases) {
    for (int look = 0; look < 2; ++look) EXPECT_EQ(services::find_spelling(dbug), std::nullopt) << c.what;
    c.make();
    EXPECT_EQ(services::find_spelling(dbug), c.found) << c.what;
    EXPECT_EQ(services::find_spelling(dbug), services::find_spelling_by_listing(dbug)) << c.what;
    c.remove();
    EXPECT_EQ(services::find_spelling(dbug), std::nullopt) << c.what;
  }
  for (const char* name : {".", ".."}) {
    // A miss just before leaves the index in use when the dot name is asked for.
    EXPECT_EQ(services::find_spelling(scratch / "none"), std::nullopt);
    EXPECT_EQ(services::find_spelling(scratch / name), scratch / name) << name;
  }
}

// More changes between two look-ups than the system keeps a record of.
TEST(FindSpelling, GivesWhatAFreshListingGivesAfterManyChanges) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  services::reset_spelling_index();
  // This look-up comes before the changes, so that all of them fall between it and the next one.
  EXPECT_EQ(services::find_spelling(scratch / "KEPT"), std::nullopt);
  for (int i = 0; i < 20000; ++i) {
    const std::string path = scratch / ("f" + std::to_string(i));
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Even numbers go again: f19998 must be missing at the end, while f1 and f19999 must be found.
    if (i % 2 == 0) ::unlink(path.c_str());
  }
  scratch.touch("kept");
  for (const char* name : {"KEPT", "F19999", "F19998", "F1"})
    EXPECT_EQ(services::find_spelling(scratch / name), services::find_spelling_by_listing(scratch / name)) << name;
  EXPECT_EQ(services::find_spelling(scratch / "KEPT"), scratch / "kept");
}

// A shared file is replaced by renaming its new version over it, once per
// run or more: the index of its directory stays the size it was. (The
// memory of the heap is what shows it; a sanitizer's heap is not counted.)
TEST(FindSpelling, AFileRenamedOverAgainAndAgainKeepsTheIndexItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap of the sanitizer is not counted";
#endif
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  services::reset_spelling_index();
  scratch.touch("Counter");
  ASSERT_EQ(services::find_spelling(scratch / "COUNTER"), scratch / "Counter");
  // Each round creates one name and renames it over another, then looks up so that the index takes
  // the change in before the next round.
  const auto replace = [&] {
    const std::string replacement = scratch / "counter.new";
    const int fd = ::open(replacement.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::rename(replacement.c_str(), (scratch / "Counter").c_str()), 0);
    ASSERT_EQ(services::find_spelling(scratch / "COUNTER"), scratch / "Counter");
  };
  // Lets one-time allocations happen before the first measurement, so that they are not taken for
  // growth.
  for (int i = 0; i < 100; ++i) replace();  // the index at its working size
  const std::size_t before = ::mallinfo2().uordblks;
  for (int i = 0; i < 5000; ++i) replace();
  const std::size_t after = ::mallinfo2().uordblks;
  // 50000 bytes over 5000 rounds is 10 bytes a round, too little for an entry kept from each. The
  // difference is computed only on failure, when after is the larger, so it cannot wrap.
  EXPECT_LT(after, before + 50000) << "the heap grew by " << after - before << " bytes";
  EXPECT_EQ(services::find_spelling(scratch / "COUNTER.NEW"), std::nullopt);
}

// A forked child shares its parent's open files: its look-ups must not
// take the changes its parent is told of.
TEST(FindSpelling, AForkedChildAndItsParentEachSeeEveryChange) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  services::reset_spelling_index();
  scratch.touch("a");
  // Brings the index into use before the fork, so that the child inherits it.
  EXPECT_EQ(services::find_spelling(scratch / "A"), scratch / "a");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    scratch.touch("b");
    // The child's own assertions would not reach the parent's results, so its verdict travels in
    // the exit status.
    const bool right = services::find_spelling(scratch / "B") == scratch / "b" &&
                       services::find_spelling(scratch / "A") == scratch / "a";
    // Leaves without running destructors or exit handlers, so the child does not tear down the
    // scratch directory object or go on with the remaining tests.
    std::_Exit(right ? 0 : 1);
  }
  int status = -1;
  // Waiting first ensures that "b" exists and that the child has done its look-ups before the
  // parent does its own.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(services::find_spelling(scratch / "B"), scratch / "b");
  std::filesystem::remove(scratch / "a");
  EXPECT_EQ(services::find_spelling(scratch / "A"), std::nullopt);
}

TEST(NormaliseSeparators, RunsBecomeOneSlashAndTheEndOneGoes) {
  // The final separator is dropped unless it is the whole path: "a/b/" becomes "a/b", but "//"
  // becomes "/" and not an empty string.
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
  // The raw form takes the path as it stands, and to the system a backslash is an ordinary
  // character: no entry is named "t\".
  EXPECT_EQ(services::is_dir_raw(scratch / "t\\"), 0);
  EXPECT_EQ(services::is_dir_raw(scratch / "t"), 1);
}

TEST(MakeDir, CreatesOneDirectoryOnly) {
  ScratchDir scratch;
  EXPECT_EQ(services::make_dir(scratch / "n\\"), 0);
  EXPECT_EQ(services::is_dir(scratch / "n"), 1);
  // An existing directory is a failure here, unlike in make_dirs, which returns 0 for it.
  EXPECT_EQ(services::make_dir(scratch / "n"), -1);  // already there
  EXPECT_EQ(services::make_dir(scratch / "p/q"), -1);
  EXPECT_EQ(services::mkdir_raw(scratch / "r"), 0);
}

TEST(MakeDir, RefusedAccessIsAFailureWhenNoDirectoryIsThere) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  ScratchDir scratch;
  scratch.touch("locked/f");
  // Without write permission entries can be looked up but not created.
  std::filesystem::permissions(scratch / "locked", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
  EXPECT_EQ(services::make_dir(scratch / "locked/new"), -1);
  EXPECT_EQ(services::is_dir(scratch / "locked/new"), 0);
  EXPECT_EQ(services::make_dirs(scratch / "locked/new/deeper"), -1);
  // Gives write permission back so that the contents can be deleted. The checks above are EXPECTs,
  // which do not return, so this line is reached even when they fail.
  std::filesystem::permissions(scratch / "locked", std::filesystem::perms::owner_all);
}

TEST(MakeDirs, CreatesEveryMissingParentFromTheFirstMissingOne) {
  ScratchDir scratch;
  scratch.touch("t/keep");
  EXPECT_EQ(services::make_dirs(scratch / "t\\a\\b"), 0);
  EXPECT_EQ(services::is_dir(scratch / "t/a"), 1);
  EXPECT_EQ(services::is_dir(scratch / "t/a/b"), 1);
  EXPECT_EQ(services::make_dirs(scratch / "t/a/b/"), 0);  // already there
  EXPECT_EQ(services::make_dirs(scratch / "x//y/z/"), 0);
  EXPECT_EQ(services::is_dir(scratch / "x/y/z"), 1);
}

TEST(MakeDirs, FailsWhereAFileStandsInTheWay) {
  ScratchDir scratch;
  scratch.touch("f");
  EXPECT_EQ(services::make_dirs(scratch / "f/a/b"), -1);
  // An existing path counts as success only if it is a directory.
  EXPECT_EQ(services::make_dirs(scratch / "f"), -1);
  EXPECT_EQ(services::make_dirs(""), -1);
}

TEST(MakeDirs, RelativePathCreatesItsFirstComponentToo) {
  ScratchDir scratch;
  WorkingDirectory here(scratch.path());
  // There is no leading slash here, so "top" is itself a component to create, in the working
  // directory.
  EXPECT_EQ(services::make_dirs("top/mid/low"), 0);
  EXPECT_EQ(services::is_dir(scratch / "top/mid/low"), 1);
}

TEST(CwdName, GivesTheLastComponentOfTheWorkingDirectory) {
  ScratchDir scratch;
  scratch.touch("here/f");
  WorkingDirectory here(scratch / "here");
  std::string directory;
  // The return value is the last component; the argument receives a path that must name a
  // directory.
  EXPECT_EQ(services::cwd_name(directory), "here");
  EXPECT_EQ(services::is_dir(directory), 1);
}

}  // namespace
