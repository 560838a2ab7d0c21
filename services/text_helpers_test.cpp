/*
 * Checks the blank-padded text helpers with small tables of inputs and expected texts. The
 * expected texts carry their trailing blanks, so a comparison checks the kept length together with
 * the content.
 */
#include "services/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace services;

TEST(TextHelpers, LentrmCountsUpToTheLastNonBlank) {
  const struct { const char* text; int length; } cases[] = {
      {"", 0}, {"    ", 0}, {"ab  ", 2}, {"  ab", 4}, {"a b ", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lentrm(c.text), c.length);
  }
}

// '`' and '{' are the ASCII neighbours of a and z and pin both ends of the range; '\xe9' stands
// for bytes outside ASCII.
TEST(TextHelpers, UpcharChangesOnlyLowerCaseLetters) {
  const struct { char in, out; } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'1', '1'}, {'`', '`'}, {'{', '{'}, {'\xe9', '\xe9'}, {' ', ' '}};
  for (const auto& c : cases) EXPECT_EQ(upchar(c.in), c.out) << c.in;
}

TEST(TextHelpers, UpcaseKeepsTheLength) {
  std::string text = "abc Def-9  ";
  upcase(text);
  EXPECT_EQ(text, "ABC DEF-9  ");
}

// Positions 0 and 7 lie just outside the six characters and must change nothing, while {5, 10}
// starts inside and runs over the end.
TEST(TextHelpers, DelcharsShiftsLeftAndBlanksTheEnd) {
  const struct { int first, n; const char* result; } cases[] = {
      {2, 2, "adef  "}, {1, 6, "      "}, {5, 10, "abcd  "}, {6, 1, "abcde "},
      {2, 0, "abcdef"}, {2, -3, "abcdef"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.n);
    std::string text = "abcdef";
    delchars(text, c.first, c.n);
    EXPECT_EQ(text, c.result);
  }
}

TEST(TextHelpers, LjustRemovesLeadingBlanks) {
  const struct { const char* in; const char* out; } cases[] = {
      {"  ab c", "ab c  "}, {"ab", "ab"}, {"    ", "    "}, {"", ""}};
  for (const auto& c : cases) {
    std::string text = c.in;
    ljust(text);
    EXPECT_EQ(text, c.out);
  }
}

TEST(TextHelpers, NospaceRunsTheWordsTogether) {
  std::string text = " one two  three ";
  // Starts at -1 so that the test notices if nospace does not set it.
  int n = -1;
  nospace(text, n);
  EXPECT_EQ(text, "onetwothree     ");
  EXPECT_EQ(n, 11);

  std::string blank(8, ' ');
  nospace(blank, n);
  EXPECT_EQ(blank, std::string(8, ' '));
  EXPECT_EQ(n, 0);
}

TEST(TextHelpers, NospaceKeepsAtMostTwoHundredCharacters) {
  // 150 + 100 characters are not blank, so the limit of 200 keeps every a and the first 50 b. The
  // text is 255 long, which leaves 55 blanks at the end.
  std::string text = " " + std::string(150, 'a') + " " + std::string(100, 'b') + "   ";
  int n = 0;
  nospace(text, n);
  EXPECT_EQ(n, 200);
  EXPECT_EQ(text, std::string(150, 'a') + std::string(50, 'b') + std::string(text.size() - 200, ' '));
}

TEST(TextHelpers, SplitwFillsAtMostNWordsAndBlanksTheRest) {
  // Filled with x to tell an element that splitw blanked from one it did not touch.
  std::vector<std::string> words(5, std::string(4, 'x'));
  int count = -1;
  splitw("  alpha be  gamma  delta", 5, words, count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(words, (std::vector<std::string>{"alph", "be  ", "gamm", "delt", "    "}));

  words.assign(5, std::string(4, 'x'));
  splitw("  alpha be  gamma  delta", 2, words, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(words, (std::vector<std::string>{"alph", "be  ", "xxxx", "xxxx", "xxxx"}));

  // The first two elements still hold "alph" and "be  " from the call before, so this shows that
  // old words are blanked when no word is found.
  splitw("   ", 2, words, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(words[0], "    ");
  EXPECT_EQ(words[1], "    ");
}

// n is 9 but there are two elements; the count must stop at 2 although the text has four words.
TEST(TextHelpers, SplitwNeverWritesPastTheArray) {
  std::vector<std::string> words(2, std::string(3, 'x'));
  int count = 0;
  splitw("a b c d", 9, words, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(words, (std::vector<std::string>{"a  ", "b  "}));
}

}  // namespace
