/*
 * Table-driven checks of the number tests and conversions, with cases chosen at the edges of each
 * field width, of rounding and of the 32-bit range. Fixed-length results are compared with their
 * trailing blanks, through padded.
 */
#include "services/text_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace services;

std::string padded(const std::string& text, std::size_t length) {
  std::string result = text;
  result.resize(length, ' ');
  return result;
}

TEST(TextNumbers, IsdigitAcceptsZeroToNine) {
  // Qualified, so that the C library's isdigit, which may return any nonzero value, is not called
  // instead.
  for (char c : std::string("0123456789")) EXPECT_EQ(services::isdigit(c), 1) << c;
  // "/" and ":" are the neighbours of 0 and 9 in the character code.
  for (char c : std::string("/:aA .-")) EXPECT_EQ(services::isdigit(c), 0) << c;
}

TEST(TextNumbers, IsnumberTable) {
  // "1E" is a number because a digit before the exponent is enough. In the last case the x is
  // character 81, after 1 + 79 characters, and is not seen.
  const struct { std::string text; int real, result; } cases[] = {
      {"-1.5E+3", 1, 1}, {"-1.5E+3", 0, 0}, {"1-2", 1, 0}, {"1.2.3", 1, 0},
      {"  42  ", 0, 1}, {"+7", 0, 1}, {"--1", 0, 0}, {"1x", 0, 0}, {"1 2", 0, 0},
      {"", 1, 0}, {"   ", 1, 0}, {".", 1, 0}, {"-", 0, 0}, {"+", 1, 0}, {"-.", 1, 0},
      {".5", 1, 1}, {"5.", 1, 1}, {"1.5d-3", 1, 1}, {"E5", 1, 0}, {"1E", 1, 1},
      {"1E5E3", 1, 0}, {"1E5.0", 1, 0}, {"1e+-3", 1, 0}, {"1E-3", 0, 0}, {"12", 1, 1},
      // Only the first 80 characters count.
      {std::string(80, ' ') + "7", 0, 0}, {"1" + std::string(79, ' ') + "x", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' real " << c.real);
    EXPECT_EQ(isnumber(c.text, c.real), c.result);
  }
}

TEST(TextNumbers, NdigitsCountsTheCharactersOfANineField) {
  // -99999999 fills the nine characters exactly; 1000000000 needs ten and counts as nine
  // asterisks.
  const struct { int value; char digit; } cases[] = {
      {0, '1'}, {-5, '2'}, {12345, '5'}, {123456789, '9'}, {-99999999, '9'},
      {-9999999, '8'}, {1000000000, '9'}, {-2147483647 - 1, '9'}};
  for (const auto& c : cases) EXPECT_EQ(ndigits(c.value), c.digit) << c.value;
}

TEST(TextNumbers, ItochLeftJustifiesInTen) {
  const struct { int n; const char* text; } cases[] = {
      {0, "0"}, {12, "12"}, {-42, "-42"}, {-999999999, "-999999999"}, {2147483647, "2147483647"},
      // Exact although a 32-bit real cannot hold it.
      {16777217, "16777217"},
      // Needs eleven characters.
      {-2147483647 - 1, "**********"}};
  for (const auto& c : cases) EXPECT_EQ(itoch(c.n), padded(c.text, 10)) << c.n;
}

TEST(TextNumbers, RtochWritesDecimalsAndAPoint) {
  // 1e30 with two decimals needs 31 digits, the point and 2 more, 34 characters, which is over the
  // limit of 29.
  const struct { float x; int d; const char* text; } cases[] = {
      {12.0f, 0, "12."}, {1.5f, 2, "1.50"}, {-3.25f, 1, "-3.3"}, {0.0f, 3, "0.000"},
      {3.75f, -1, "4."}, {1e30f, 2, "******************************"},
      // Exact ties round away from zero, as every number the system writes.
      {0.125f, 2, "0.13"}, {2.5f, 0, "3."}, {-2.5f, 0, "-3."}, {-0.375f, 2, "-0.38"}, {0.5f, 0, "1."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rtoch(c.x, c.d), padded(c.text, 30));
  }
}

TEST(TextNumbers, HextoiWeighsFromTheLastNonBlank) {
  // "G" is not refused: its code 71 minus 48 gives 23. "FFFFFFFF" fills all 32 unsigned bits and
  // becomes -1 as an int.
  const struct { const char* text; int value; } cases[] = {
      {"FF", 255}, {"ff   ", 255}, {"10", 16}, {"", 0}, {"7FFFFFFF", 2147483647},
      {"FFFFFFFF", -1}, {"G", 23}};
  for (const auto& c : cases) EXPECT_EQ(hextoi(c.text), c.value) << c.text;
}

}  // namespace
