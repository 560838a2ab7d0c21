/*
 * Holds parse_real_field, which tries an exact shortcut for plain digits first, to the results of
 * parse_real_field_by_text, which goes through strtod and strtof. Each field is converted both
 * ways in expect_same and the outcomes are compared bit for bit, first on chosen edge cases, then
 * on random ones. The text conversion is the yardstick, so a mistake both share does not show
 * here.
 */
#include "services/field_conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace services {
namespace {

// The outcome of a conversion: whether it took the field, and the exact
// bits of both values it gave.
struct Conversion {
  bool ok = false;
  double value = 0;
  float single = 0;
};

bool same(const Conversion& a, const Conversion& b) {
  if (a.ok != b.ok) return false;
  // The values of a refused field do not count: the text conversion may have stored an infinity
  // before it returns false.
  if (!a.ok) return true;
  // Bits are compared because == takes -0.0 and 0.0 for equal, and the sign of a field such as
  // "-0" has to survive.
  return std::memcmp(&a.value, &b.value, sizeof a.value) == 0 &&
         std::memcmp(&a.single, &b.single, sizeof a.single) == 0;
}

Conversion parsed(std::string_view field, int implied_decimals) {
  Conversion c;
  c.ok = parse_real_field(field, implied_decimals, c.value, c.single);
  return c;
}

Conversion parsed_by_text(std::string_view field, int implied_decimals) {
  Conversion c;
  c.ok = parse_real_field_by_text(field, implied_decimals, c.value, c.single);
  return c;
}

void expect_same(const std::string& field, int implied_decimals) {
  const Conversion fast = parsed(field, implied_decimals);
  const Conversion plain = parsed_by_text(field, implied_decimals);
  EXPECT_TRUE(same(fast, plain)) << '"' << field << "\" with " << implied_decimals << " implied decimals: " << fast.ok
                                 << ' ' << fast.value << ' ' << fast.single << " against " << plain.ok << ' '
                                 << plain.value << ' ' << plain.single;
}

TEST(RealFieldConversion, EqualsTheConversionThroughTheTextOnChosenFields) {
  const char* const fields[] = {
      "", "   ", "-", "+", ".", "-.", "0", "-0", "-0.000", "   -0.000", "  123.456", " -99999.99", "99999.999",
      "1 2 3.4 5", "\t12.5", "+.5", "5.", "1.2.3", "1.5+3", "1.5e3", "1.5D-2", "--1", "1-", "+-1", "12a",
      // Half way between two floats: 2^24 + 1, and 1 + 2^-24 written out.
      "16777217", "16777217.0", "-16777217", "1.000000059604644775390625", "1.0000000596046448",
      // Beyond 2^53, and more decimals than a double's exact powers hold.
      "9007199254740992", "9007199254740993", "12345678901234567890", "0.00000000000000000000001",
      "0.0000000000000000000001", "1234567890123.456789", "0000000000000000000000000001.5"};
  // Implied decimals count only without a point: "5" with 2 becomes 0.05. With 25 they pass the
  // shortcut's limit of 22, so such fields go through the text.
  for (const char* field : fields)
    for (const int implied : {0, 2, 3, 25}) expect_same(field, implied);
}

TEST(RealFieldConversion, EqualsTheConversionThroughTheTextOnRandomFields) {
  std::mt19937 random(20270103);
  // Fields as programs write them, of any width and decimals.
  for (int n = 0; n < 200000; ++n) {
    const int decimals = std::uniform_int_distribution<int>(0, 9)(random);
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-3, 12)(random));
    const double v = std::uniform_real_distribution<double>(-1.0, 1.0)(random) * scale;
    char text[64];
    // Width 12 puts blanks before short numbers, which both conversions must skip.
    std::snprintf(text, sizeof text, "%12.*f", decimals, v);
    expect_same(text, std::uniform_int_distribution<int>(0, 4)(random));
  }
  // Fields of digits, blanks, points, signs and exponent letters.
  const std::string alphabet = "0123456789012345678901234567890123456789  ..+-eEdD\t";
  // Digits fill 40 of the alphabet's 51 places, so numbers stay common among the malformed fields.
  for (int n = 0; n < 200000; ++n) {
    std::string field(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 24)(random)), ' ');
    for (char& c : field) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    expect_same(field, std::uniform_int_distribution<int>(0, 4)(random));
  }
}

}  // namespace
}  // namespace services
