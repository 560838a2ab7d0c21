/*
 * Runs the expansion of names against variables set in a Configuration and compares the status,
 * the text and the recorded errors. One table covers references, nesting, separators and the exact
 * size limits; the other tests cover the TSLNULL replacement, the texts of messages and the forms
 * with size checks of their own. Where a case fails with anything but undefined, the expected text
 * is the input itself, since nothing is written back.
 */
#include "services/name_expansion.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"
#include "services/status.h"

namespace {

using namespace services;
using namespace services::testing_support;

TEST(NameExpansion, ExpandsVariablesPathListsAndSeparators) {
  const struct {
    std::string text;
    std::size_t size;
    std::string expected;
    int status;
    // Empty unless given, so a case without this field also requires that no error was recorded.
    std::vector<std::string> errors = {};
  } cases[] = {
      {"$$HOME", 384, "$HOME", status::ok},
      {"??X", 384, "?X", status::ok},
      {"$A/z", 384, "xy/z", status::ok},
      {"$(B)c.${B}", 384, "yc.y", status::ok},
      {"?TXT/f", 384, "d1;d2/f", status::ok},
      {"?(TXT)", 384, "d1;d2", status::ok},
      {"pre $B post   ", 384, "pre y post", status::ok},
      {"$V/a", 384, "Undefined_V/a", status::undefined, {"Undefined variable : '$V'"}},
      {"?NOPE/a", 384, "Undefined_NOPE/a", status::undefined, {"Undefined path : '?NOPE'"}},
      {"$/a", 384, "Undefined_/a", status::undefined, {"Undefined variable : '$'"}},
      // An undefined name inside a value, and one before a value that
      // expands cleanly, both stay reported.
      {"$C", 384, "Undefined_U/x", status::undefined, {"Undefined variable : '$U'"}},
      {"$U/$A", 384, "Undefined_U/xy", status::undefined, {"Undefined variable : '$U'"}},
      {"$(A", 384, "$(A", status::syntax},
      {"${A", 384, "${A", status::syntax},
      {"?{A", 384, "?{A", status::syntax},
      {"$S", 384, "$S", status::syntax, {" expchaine($S) : variables nested too deeply !"}},
      {"x$P", 384, "x$P", status::syntax, {" expchaine($Q) : variables nested too deeply !"}},
      {"a//b\\\\\\c", 384, "a/b/c", status::ok},
      {"//a/./b/.././c/.", 384, "/a/b/../c/.", status::ok},
      {"a/.b", 384, "a/.b", status::ok},
      {"$B", 2, "y", status::ok},
      {"$B", 1, "$B", status::no_room},
      {"ab", 2, "ab", status::no_room},
      {"$$", 1, "$$", status::no_room, {" expchaine($$) : buffer too small !"}},
      {"?ONE", 3, "d1", status::ok},
      {"?ONE", 2, "?ONE", status::no_room, {" expchaine(?ONE) : buffer too small !"}},
      {"x$A", 3, "x$A", status::no_room},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.size));
    Configuration configuration;
    // "?TXT" takes its list from TXTPATH. P and Q refer to each other: "x$P" runs at depth 0, "$Q"
    // at the odd depths and "a$P" at the even ones, so the limit is met at depth 31 and the
    // message names "$Q".
    for (const auto& [name, value] : {std::pair{"A", "x$B"}, {"B", "y"}, {"C", "$U/x"}, {"S", "$S"}, {"P", "$Q"},
                                      {"Q", "a$P"}, {"TXTPATH", "d1;d2"}, {"ONEPATH", "d1"}})
      configuration.environment.set(name, value);
    std::string text = c.text;
    EXPECT_EQ(expand_path(text, c.size), c.status);
    EXPECT_EQ(text, c.expected);
    // Traces do not count as errors: an unclosed bracket or a variable value without room records
    // nothing, while "$$" or a path list without room does.
    EXPECT_EQ(recorded_errors(), c.errors);
  }
}

TEST(NameExpansion, UndefinedNamesTakeTheNullText) {
  const struct {
    const char* null_text;
    const char* expected;
    int status;
  } cases[] = {{"[$]", "[V]/a", status::undefined},
               {"none", "none/a", status::undefined},
               // The replacement is expanded in turn and never stops holding
               // a "$".
               {"$-$", "$V/a", status::syntax}};
  // V is never set. With "$-$" it becomes "V-$"; the "$" left over is an empty undefined name that
  // turns into "-$", and so on until the depth limit gives the syntax status.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.null_text);
    Configuration configuration;
    configuration.environment.set("TSLNULL", c.null_text);
    std::string text = "$V/a";
    EXPECT_EQ(expand_path(text, 384), c.status);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(NameExpansion, MessagesShowALongTextByItsFirstEightyCharacters) {
  Configuration configuration;
  // A size of 91 leaves room for 90 characters, so the letters fill it and the "$$" is the first
  // thing that does not fit.
  const std::string text = std::string(90, 'a') + "$$";
  std::string buffer = text;
  EXPECT_EQ(expchaine(buffer, 91), status::no_room);
  EXPECT_EQ(recorded_errors(),
            std::vector<std::string>{" expchaine(" + std::string(80, 'a') + "...) : buffer too small !"});
}

// Names come from files and settings and may hold "%": the message shows
// them as they are, through the library's own error handler.
TEST(NameExpansion, NameWithPercentSignsIsShownAsItStands) {
  Configuration configuration;
  message_handlers().error = report_error;
  // "%" does not end a bare name, so everything up to the "/" is the name.
  std::string text = "$%s%n%d/a";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(expand_path(text, 384), status::undefined);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Undefined variable : '$%s%n%d'\n");
  EXPECT_EQ(text, "Undefined_%s%n%d/a");
}

TEST(NameExpansion, ExpchaineKeepsSeparatorsAndTerminatedFormsCheckTheirSize) {
  Configuration configuration;
  configuration.environment.set("B", "y");
  std::string text = "a//$B";
  EXPECT_EQ(expchaine(text, 384), status::ok);
  EXPECT_EQ(text, "a//y");

  // Nine characters are already size - 1 and so too long, although plain expansion would have room
  // for them. The next text has seven, blanks included.
  std::string full(9, 'a');
  EXPECT_EQ(expand_path_c(full, 10), status::too_long);
  std::string fits = "a//$B  ";
  EXPECT_EQ(expand_path_c(fits, 10), status::ok);
  EXPECT_EQ(fits, "a/y");

  std::string destination = "old";
  // Six characters remain after trimming, more than the five allowed, so the call returns before
  // destination is touched.
  EXPECT_EQ(expand_path_f("abcdef   ", destination, 5), status::no_room);
  EXPECT_EQ(destination, "old");
  EXPECT_EQ(expand_path_f("a\\$B   ", destination, 5), status::ok);
  EXPECT_EQ(destination, "a/y");
  // Without the path step the backslash stays as it is.
  EXPECT_EQ(expchaine_f("a\\$B", destination, 5), status::ok);
  EXPECT_EQ(destination, "a\\y");
}

}  // namespace
