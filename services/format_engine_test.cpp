/*
 * Checks formatted writing and reading entirely in memory: formats are literals, items are braced
 * lists, and results are compared as exact field texts or values. Hand-written tables fix the
 * rounding, blanks, signs and overflow expected of single fields, whole records and internal
 * reads. A bulk comparison then runs edit_fixed against printed_fixed over far more values than a
 * table could hold. Tests share no variables, so they can run in any order.
 */
#include "services/format_engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "services/io_test_support.h"

namespace services {
namespace {

// Ties exist only for values that binary holds exactly: 0.125 with two decimals gives 0.13, while
// the double 1.005 is stored slightly low and gives 1.00. The zero before the point is dropped
// when the width lacks room (0.5 in F3.2 is .50), and a negative value that rounds to zero loses
// its minus sign.
TEST(FormatOutput, FixedRoundsTheExactBinaryValueTiesAwayFromZero) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2.5, 4, 0, "  3."},         {-2.5, 4, 0, " -3."},       {0.125, 6, 2, "  0.13"},
      {-0.125, 6, 2, " -0.13"},    {0.375, 6, 2, "  0.38"},    {1.005, 6, 2, "  1.00"},  // 1.005 lies below
      {static_cast<float>(0.15), 5, 1, "  0.2"},                // float 0.15 lies above
      {0.15, 5, 1, "  0.1"},                                    // double 0.15 lies below
      {123.456, 8, 3, " 123.456"}, {1234.5, 6, 1, "1234.5"},   {12345.6, 6, 1, "******"},
      {0.5, 3, 2, ".50"},          {-0.5, 4, 2, "-.50"},       {-0.5, 3, 2, "***"},
      {-0.001, 6, 2, "  0.00"},    {0.0, 5, 0, "   0."},       {99.96, 5, 1, "100.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edit_fixed(c.value, c.width, c.decimals), c.text);
  }
}

// The field from integer arithmetic and the field printed by the C library
// agree on random 32-bit reals of every size, on exact ties, signed zeros,
// values next to a rounding boundary and fields too narrow for the value.
TEST(FormatOutput, FixedFieldEqualsThePrintedField) {
  // The fixed seed repeats the same generator output on every run, so a mismatch can be
  // reproduced.
  std::mt19937_64 random(20270103);
  auto check = [](double value, int width, int decimals) {
    // ASSERT_EQ returns from the lambda only, so the loops go on after a mismatch. The hexfloat
    // output identifies the exact binary value, which a rounded decimal could hide.
    ASSERT_EQ(edit_fixed(value, width, decimals), printed_fixed(value, width, decimals))
        << std::hexfloat << value << " F" << width << "." << decimals;
  };
  const int widths[][2] = {{10, 3}, {6, 1}, {8, 2}, {12, 5}, {4, 0}, {5, 3}, {3, 2}, {2, 1}, {1, 0}, {25, 18}, {30, 12}};
  // Random bit patterns: every exponent of a 32-bit real, both signs.
  for (int i = 0; i < 1'000'000; ++i) {
    // The cast keeps the low 32 bits, so infinities and NaNs turn up here too.
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto& [w, d] = widths[i % std::size(widths)];
    check(x, w, d);
  }
  // Coordinates as the chain writes them, in the usual fields.
  std::uniform_real_distribution<float> coordinate(-5000.0f, 5000.0f);
  for (int i = 0; i < 1'000'000; ++i) {
    // Dividing by 1 to 2048 changes only the binary exponent of these values, which adds small
    // magnitudes without further rounding.
    const float x = coordinate(random) / static_cast<float>(1 << (i % 12));
    check(x, 10, 3);
    check(x, 8, 1 + i % 4);
  }
  // Exact ties at d decimals (odd multiples of 2^-(d+1)), their neighbours
  // and the halves of the units next to every power of ten.
  for (int d = 0; d <= 8; ++d) {
    for (int i = 0; i < 20'000; ++i) {
      // An odd multiple of 2^-(d+1) has exactly d+1 decimals, the last being 5: for d = 2, 3/8 is
      // 0.375, halfway between 0.37 and 0.38.
      const double tie = std::ldexp(static_cast<double>(2 * (random() % 4'000'000) + 1), -(d + 1));
      for (const double v : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e30),
                             static_cast<double>(static_cast<float>(tie))}) {
        check(v, 12, d);
        // From d = 5 on, the point and decimals alone exceed five characters, so this also
        // compares overflowing fields.
        check(v, 5, d);
      }
    }
    for (int p = -10; p <= 19; ++p) {
      // Rounding here can lengthen the number: p = 2 and d = 1 give about 99.95, where one side
      // prints 99.9 and the other 100.0.
      const double boundary = std::pow(10.0, p) - 0.5 * std::pow(10.0, -d);
      for (const double v : {boundary, std::nextafter(boundary, 0.0), std::nextafter(boundary, 1e300)}) {
        check(v, 24, d);
        check(-v, 24, d);
        // Width 3 + d leaves two places before the point, so 99.9 fits but 100.0 does not.
        check(v, 3 + d, d);
      }
    }
  }
  const double specials[] = {0.0, -0.0, 1e-300, -1e-300, std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(), 9.999999e18, 1e19, 1.8446744073709552e19,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  // Fields are compared as texts, so NaN needs no special case although it never equals itself.
  for (const double v : specials)
    for (int d = 0; d <= 20; ++d)
      for (const int w : {1, 2, 3, 5, 10, 40, 60}) check(v, w, d);
}

// The mantissa lies below one, so 9.9999 with three digits rounds up to 1.000 and is renormalised
// to 0.100E+02. A three-digit exponent takes the place of the letter E, as in 0.100+121.
TEST(FormatOutput, ExponentForm) {
  const struct {
    double value;
    int width, digits;
    const char* text;
  } cases[] = {
      {1234.5, 12, 4, "  0.1235E+04"}, {-0.000123, 11, 3, " -0.123E-03"}, {0.0, 10, 3, " 0.000E+00"},
      {1.25, 9, 2, " 0.13E+01"},       {9.9999, 10, 3, " 0.100E+02"},  {1e120, 10, 3, " 0.100+121"},
      {1234.5, 5, 4, "*****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edit_exponent(c.value, c.width, c.digits), c.text);
  }
}

// When items outlast the format, control returns to the last group with its repeat count: in
// (i2,2(i3,'.')) the first record takes 1, 2 and 3, the second takes 4 and 5 without the i2. When
// items run out, output stops at the next descriptor needing one, and an empty list still gives
// one empty record.
TEST(FormatOutput, DescriptorsGroupsAndReversion) {
  const struct {
    const char* format;
    std::vector<OutItem> items;
    std::vector<std::string> records;
  } cases[] = {
      {"(3f10.3)", {1.0f, 2.5f, -3.25f}, {"     1.000     2.500    -3.250"}},
      {"(I2,'/',I2,'/',I4,' - ',I2,':',I2,':',I2)", {3, 7, 2024, 9, 5, 0}, {" 3/ 7/2024 -  9: 5: 0"}},
      {"(A,I4,A,A)", {" Error number ", 12, " : ", "bad"}, {" Error number   12 : bad"}},
      {"(a5,a2,a)", {"abc", "wxyz", "tail"}, {"  abcwxtail"}},
      {"(2x,\"it's\",1x,l2)", {true}, {"  it's  T"}},
      {"(i3/i3)", {1, 2}, {"  1", "  2"}},
      {"(i2,2(i3,'.'))", {1, 2, 3, 4, 5}, {" 1  2.  3.", "  4.  5."}},
      {"(I3,I3)", {5}, {"  5"}},
      {"(i9)", {1234567890}, {"*********"}},
      {"(i3.2,i4)", {5, -12}, {" 05 -12"}},
      {"(E12.4)", {1234.5}, {"  0.1235E+04"}},
      {"(i3)", {}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> records;
    ASSERT_EQ(format_records(c.format, c.items, records), IoStatus::ok);
    EXPECT_EQ(records, c.records);
  }
}

TEST(FormatOutput, BadFormatsAndMismatchedItemsAreErrors) {
  std::vector<std::string> records;
  for (const char* bad : {"(i3", "i3", "(q3)", "(f10)", "('x)", "(i0)", "(3)"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(format_records(bad, {1}, records), IoStatus::error);
  }
  // Item types must match the descriptor; a real is not converted for I, nor a text for F.
  EXPECT_EQ(format_records("(i3)", {1.5f}, records), IoStatus::error);
  EXPECT_EQ(format_records("(f5.1)", {"x"}, records), IoStatus::error);
  // Reverting to this format would never consume the item, so it has to end in an error instead of
  // repeating.
  EXPECT_EQ(format_records("('x')", {1}, records), IoStatus::error);  // no descriptor for the item
}

// Blanks inside a field are skipped, and digits without a point take the descriptor's decimals:
// 1234 under F6.2 is 12.34, but 12.3 keeps its own point. A sign alone can start the exponent
// (1.5+3 is 1500), a comma ends the field early, and a blank field reads as zero.
TEST(FormatInput, FortranFieldRules) {
  const struct {
    const char* format;
    const char* record;
    double expected;
  } cases[] = {
      {"(f14.0)", "     12.5     ", 12.5}, {"(f14.0)", "  1 2 5       ", 125}, {"(f6.2)", "  1234", 12.34},
      {"(f6.2)", " 12.3 ", 12.3},          {"(f8.0)", " 1.5D+03", 1500},      {"(f8.0)", "  1.5+3 ", 1500},
      {"(f8.0)", "  1.5e-1", 0.15},        {"(f8.0)", "        ", 0},         {"(e10.3)", "   -2.5E2 ", -250},
      {"(f5.0)", "3,", 3},                 {"(f4.1)", "-", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + c.record);
    // No row expects -1, so a read that leaves the variable untouched fails.
    double v = -1;
    ASSERT_EQ(try_read_internal(c.record, c.format, {v}), IoStatus::ok);
    EXPECT_DOUBLE_EQ(v, c.expected);
  }
  for (const char* bad : {"1.2.3", "12x", "1e", "--1"}) {
    double v = 0;
    EXPECT_EQ(try_read_internal(bad, "(f6.0)", {v}), IoStatus::error) << bad;
  }
}

TEST(FormatInput, IntegersTextsAndRecords) {
  std::int32_t a = 0, b = 0;
  std::int16_t k = 0;
  std::string t, u;
  // The fields are " 12", " -3", "  7", "abcdef" and "gh"; the last is padded to the three
  // characters declared for u.
  read_internal(" 12 -3  7abcdefgh", "(2i3,i3,a6,a2)", {a, b, k, text(t, 6), text(u, 3)});
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -3);
  EXPECT_EQ(k, 7);
  EXPECT_EQ(t, "abcdef");
  EXPECT_EQ(u, "gh ");
  std::string right;
  // A field wider than its variable keeps the rightmost characters, whereas on output A2 keeps the
  // leftmost ones.
  read_internal("abcd", "(a4)", {text(right, 2)});
  EXPECT_EQ(right, "cd");
  std::string whole;
  read_internal("  the whole line ", "(a)", {whole});
  EXPECT_EQ(whole, "  the whole line ");
  std::string line;
  read_internal("short", "(a)", {text(line, 10)});
  EXPECT_EQ(line, "short     ");
  // The slash asks for a second record and the text supplies only one, which is reported as end of
  // file, not as an error.
  EXPECT_EQ(try_read_internal("1", "(i1/i1)", {a, b}), IoStatus::end_of_file);
  // The field reads as a valid number but exceeds 32767, the largest 16-bit value.
  EXPECT_EQ(try_read_internal("99999", "(i5)", {k}), IoStatus::error);
}

TEST(InternalFile, WriteKeepsTheBufferLength) {
  // The filler shows that the unused tail is overwritten: seven characters are written and five
  // blanks follow.
  std::string buffer(12, '?');
  ASSERT_EQ(try_write_internal(buffer, "(a,i3,a)", {"ab", 12, "cd"}), IoStatus::ok);
  EXPECT_EQ(buffer, "ab 12cd     ");
  std::string small(2, ' ');
  // A record longer than the buffer is an error, not cut to fit.
  EXPECT_EQ(try_write_internal(small, "(i5)", {1}), IoStatus::error);
  EXPECT_EQ(format_text("(i9)", {-42}), "      -42");
}

}  // namespace
}  // namespace services
