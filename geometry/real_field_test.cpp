/*
 * Drives read_real_field with two tables of texts, one that must yield a value and one that must
 * be refused, each time from a preset value that shows whether it was written.
 */
#include "geometry/real_field.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

TEST(RealField, ReadsTheNumberFormsOfAFormattedField) {
  const struct {
    const char* field;
    float value;
  } cases[] = {
      {"      12.50000", 12.5f}, {"              ", 0.0f},  {"", 0.0f},          {"    -3", -3.0f},
      {"1 2 . 5", 12.5f},        {"1.5E2", 150.0f},         {"1.5d2", 150.0f},    {"1.5D-2", 0.015f},
      {"1.5+3", 1500.0f},        {"1.5-1", 0.15f},          {"  2q1", 20.0f},     {".5", 0.5f},
      {"+", 0.0f},               {"-.", 0.0f},              {"7.", 7.0f},         {"0.1", 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Matches no expected result, so returning true without storing a value would fail.
    float value = -99.0f;
    ASSERT_TRUE(read_real_field(c.field, value));
    // Compares exactly: "1.5D-2" must give the same float as the literal 0.015f.
    EXPECT_EQ(value, c.value);
  }
}

TEST(RealField, RefusesWhatIsNotANumberAndLeavesTheValue) {
  for (const char* field : {"abc", "1.2.3", "1.5E", "1.5E+", "E5", "12x", "1e5 7x", "--1", "1e99"}) {
    SCOPED_TRACE(field);
    float value = 4.0f;
    EXPECT_FALSE(read_real_field(field, value));
    EXPECT_EQ(value, 4.0f);
  }
}

}  // namespace
}  // namespace geometry
