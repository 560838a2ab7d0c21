/*
 * Tests both results of realfmt, the text and the value read back from it. The three groups cover
 * values that fit, exact halfway values and values too wide for the field.
 */
#include "services/realfmt.h"

#include <gtest/gtest.h>

namespace {

TEST(Realfmt, WritesRightJustifiedWithAPointAndATrailingBlank) {
  const struct { float x; int d; int w; const char* text; float r; } cases[] = {
      {12.0f, 0, 30, "                          12. ", 12.0f},
      {3.14159f, 2, 8, "   3.14 ", 3.14f},
      {-99.5f, 1, 6, "-99.5 ", -99.5f},
      {1234.5f, 2, 8, "1234.50 ", 1234.5f},   // exactly fills w - 1
      {0.1f, 3, 7, " 0.100 ", 0.1f},
      {1.005f, 2, 6, " 1.00 ", 1.0f},         // the stored value lies below 1.005
      {0.0f, 0, 4, " 0. ", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The old contents must be replaced, not appended to, and r starts at a value that no case
    // expects.
    std::string text = "previous contents that are longer";
    float r = -1.0f;
    services::realfmt(c.x, c.d, text, c.w, r);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r, c.r);
  }
}

TEST(Realfmt, HalfwayValuesRoundAwayFromZero) {
  const struct { float x; int d; const char* text; float r; } cases[] = {
      {2.5f, 0, "   3. ", 3.0f},
      {-2.5f, 0, "  -3. ", -3.0f},
      {0.125f, 2, " 0.13 ", 0.13f},
      {-0.375f, 2, "-0.38 ", -0.38f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    float r = 0.0f;
    services::realfmt(c.x, c.d, text, 6, r);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r, c.r);
  }
}

// The decimal point counts too: 5 with no decimals is "5.", two characters, and w = 2 leaves a
// field of one. With w = 1 the field is empty and only the blank remains; with w = 0 even that is
// left out.
TEST(Realfmt, ValueThatDoesNotFitFillsTheFieldWithAsterisks) {
  const struct { float x; int d; int w; const char* text; } cases[] = {
      {123456.0f, 2, 8, "******* "},
      {-1234.5f, 2, 8, "******* "},
      {1.0e30f, 0, 10, "********* "},
      {5.0f, 0, 2, "* "},
      {5.0f, 0, 1, " "},
      {5.0f, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    float r = 0.0f;
    services::realfmt(c.x, c.d, text, c.w, r);
    EXPECT_EQ(text, c.text);
    // With no number in the text to read back, r must be the unrounded input.
    EXPECT_EQ(r, c.x);
  }
}

}  // namespace
