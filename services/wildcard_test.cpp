/*
 * Runs one table of patterns and names through both matchers, each row holding the result expected
 * from either. A guard object selects the matcher for the length of a scope. Separate tests cover
 * the exact-case flag, the cost of many stars, and which characters count as wildcards.
 */
#include "services/wildcard.h"

#include <gtest/gtest.h>

#include "services/library_profile.h"

namespace {

using services::dir_match;
using services::WildcardForm;

// Selects a matcher through the shared library profile. The destructor resets that profile instead
// of restoring the one it found, so an inner guard would also end the choice of an outer one.
struct ProfileGuard {
  explicit ProfileGuard(WildcardForm form) {
    services::LibraryProfile profile;
    profile.wildcard = form;
    services::set_library_profile(profile);
  }
  ~ProfileGuard() { services::reset_library_profile(); }
};

struct Case {
  const char* pattern;
  const char* name;
  int current;  // result of the current matcher, case flag 0
  int early;    // result of the early matcher
};

// Rows with different results mark where the matchers part. For "*#.tmp" and "tsl42.tmp" the early
// star stops at the 4, "#" takes 42 and the rest is literal; the current matcher wants a real "#"
// and fails.
const Case cases[] = {
    {"a*b", "ab", 1, 1},
    {"a*b", "axb", 1, 1},
    {"a*b", "axbyb", 1, 0},  // only the current matcher backtracks to the last b
    {"a?c", "abc", 1, 1},
    {"a?c", "ac", 0, 0},
    {"*.par", "outil.par", 1, 1},
    {"*.par", "outil.parx", 0, 0},
    {"*.par", ".par", 1, 1},
    {"*", "", 1, 1},
    {"*", "..", 1, 1},
    {"", "", 1, 1},
    {"", "a", 0, 0},
    {"a", "", 0, 0},
    {"**b", "aab", 1, 1},
    {"*?", "", 0, 0},
    {"*?", "x", 1, 1},
    {"OUTIL.PAR", "outil.par", 1, 0},  // the early matcher lowers the name only
    {"outil.par", "OUTIL.PAR", 1, 1},
    {"outil#.zma", "outil12.zma", 0, 1},
    {"outil#.zma", "outil.zma", 0, 0},
    {"outil#.zma", "outil1x.zma", 0, 0},
    {"outil#", "outil#", 1, 0},
    {"a##b", "a#b", 0, 1},
    {"a##b", "a##b", 1, 0},
    {"*#.tmp", "tsl42.tmp", 0, 1},
    {"*##x", "ab#x", 0, 1},
    {"a*c*e", "abcde", 1, 1},
    {"a*ce", "acce", 1, 0},  // the early "*" stops at the first c, the e then fails against c
};

TEST(DirMatch, CurrentMatcherBacktracksAndIgnoresCase) {
  ProfileGuard guard(WildcardForm::current);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dir_match(c.pattern, c.name, 0), c.current);
  }
}

TEST(DirMatch, EarlyMatcherSkipsToTheNextCharacterAndKnowsDigitRuns) {
  ProfileGuard guard(WildcardForm::early);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dir_match(c.pattern, c.name, 0), c.early);
  }
}

TEST(DirMatch, CaseFlagOneComparesLettersExactly) {
  ProfileGuard guard(WildcardForm::current);
  EXPECT_EQ(dir_match("A*.PAR", "a1.par", 1), 0);
  EXPECT_EQ(dir_match("A*.PAR", "A1.PAR", 1), 1);
  // "?" still accepts a capital letter, since it compares nothing even when case counts.
  EXPECT_EQ(dir_match("a?c", "aBc", 1), 1);
}

TEST(DirMatch, ManyStarsOnALongNameStayCheap) {
  ProfileGuard guard(WildcardForm::current);
  const std::string name(200, 'a');
  // The name has no b, so failure is certain only after the last star has been tried to the end of
  // the name. Returning to earlier stars as well would multiply the attempts.
  EXPECT_EQ(dir_match("*a*a*a*a*a*a*a*a*a*a*b", name, 0), 0);
  EXPECT_EQ(dir_match("*a*a*a*a*a*a*a*a*a*a*", name, 0), 1);
}

TEST(DirMatch, WildcardCharactersDependOnTheMatcher) {
  {
    // The inner block ends this guard, and its reset, before the next guard sets the early
    // profile.
    ProfileGuard guard(WildcardForm::current);
    EXPECT_TRUE(services::has_wildcard("a*"));
    EXPECT_TRUE(services::has_wildcard("a?"));
    EXPECT_FALSE(services::has_wildcard("outil#.zma"));
  }
  ProfileGuard guard(WildcardForm::early);
  EXPECT_TRUE(services::has_wildcard("outil#.zma"));
  EXPECT_FALSE(services::has_wildcard("outil.zma"));
}

}  // namespace
