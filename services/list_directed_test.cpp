/*
 * Checks list-directed output and input against literal records. Output cases compare whole
 * records and real texts, and the reals are read back to prove that no bit is lost. Input cases
 * feed a vector of records through read_records and compare the filled targets and the returned
 * status.
 */
#include "services/list_directed.h"

#include <gtest/gtest.h>

#include <cstring>

namespace services {
namespace {

TEST(ListOutput, BlanksOnlyBeforeNumbers) {
  const struct {
    std::vector<OutItem> items;
    const char* record;
  } cases[] = {
      {{" A previous error has been detected. Previous program was:"},
       "  A previous error has been detected. Previous program was:"},
      {{" - ", "name"}, "  - name"},
      {{1, 2, -3}, " 1 2 -3"},
      {{"x=", 12.5f, "y=", 100.0f}, " x= 12.5y= 100.0"},
      {{" Error opening tslerror.prg. ", 1, 3}, "  Error opening tslerror.prg.  1 3"},
      {{padded("ab", 4), true}, " ab   T"},
      {{}, " "},
  };
  // The leading blank of each expected record is the opening one; a text that begins with a blank
  // therefore shows two.
  for (const auto& c : cases) EXPECT_EQ(list_directed_record(c.items), c.record);
}

TEST(ListOutput, ShortestRealsReadBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{12.5f, "12.5"},  {100.0f, "100.0"}, {1.5e20f, "1.5E+20"}, {0.1f, "0.1"},
               {-3.0f, "-3.0"}, {1e-5f, "1.0E-05"},   {123456.0f, "123456.0"}, {0.0f, "0.0"}};
  for (const auto& c : cases) EXPECT_EQ(shortest_real(c.value), c.text);
  // Includes the largest finite and the smallest normal float. 16777217 does not fit the 24-bit
  // significand and is already rounded to 16777216 here.
  for (float v : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, -7.25e-7f, 16777217.0f}) {
    float back = 0;
    ASSERT_EQ(try_read_internal_list(shortest_real(v), {back}), IoStatus::ok);
    // Compares the bytes, which is stricter than comparing the values.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << shortest_real(v);
  }
}

// Hands out the records in order, then reports the end of file.
IoStatus read_records(std::vector<std::string> records, InList targets) {
  std::size_t next = 0;
  return read_list_directed(
      [&](std::string& record) {
        if (next == records.size()) return IoStatus::end_of_file;
        record = records[next++];
        return IoStatus::ok;
      },
      targets);
}

TEST(ListInput, SeparatorsNullsRepeatsAndSlash) {
  const struct {
    std::vector<std::string> records;
    std::vector<float> expected;
  } cases[] = {
      {{"1 2,3 4"}, {1, 2, 3, 4}},
      {{"1", "", "2  3", "4"}, {1, 2, 3, 4}},
      {{"1,,3 4"}, {1, -1, 3, 4}},
      {{",2,,4"}, {-1, 2, -1, 4}},
      {{"1 , , 3, 4"}, {1, -1, 3, 4}},
      {{"1 2 /", "9"}, {1, 2, -1, -1}},
      {{"3*7 8"}, {7, 7, 7, 8}},
      {{"2* 5 6"}, {-1, -1, 5, 6}},
      {{"1.5D2 -2e-1 .5 3"}, {150, -0.2f, 0.5f, 3}},
      {{"1,", ",3 4"}, {1, -1, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records.front());
    // The -1 marks targets that a null or the slash left untouched.
    float v[4] = {-1, -1, -1, -1};
    ASSERT_EQ(read_records(c.records, {v[0], v[1], v[2], v[3]}), IoStatus::ok);
    EXPECT_EQ(std::vector<float>(v, v + 4), c.expected);
  }
}

TEST(ListInput, TextsIntegersAndEnds) {
  std::string a, b, c;
  std::int32_t n = 0;
  // The first text is filled to 5 characters. The second keeps its comma, and its doubled quote
  // becomes one.
  ASSERT_EQ(read_records({"abc 'it''s, x'/"}, {text(a, 5), c}), IoStatus::ok);
  EXPECT_EQ(a, "abc  ");
  EXPECT_EQ(c, "it's, x");
  ASSERT_EQ(read_records({"toolong,12"}, {text(b, 3), n}), IoStatus::ok);
  EXPECT_EQ(b, "too");
  EXPECT_EQ(n, 12);
  float x = 0, y = 0;
  // The first item is filled; the second finds no further record.
  EXPECT_EQ(read_records({"1"}, {x, y}), IoStatus::end_of_file);
  EXPECT_EQ(read_records({"1.5"}, {n}), IoStatus::error);
  EXPECT_EQ(read_records({"abc"}, {x}), IoStatus::error);
  // The repeat count does not fit an int.
  EXPECT_EQ(read_records({"99999999999*1"}, {x}), IoStatus::error);
}

TEST(ListInput, RepeatedQuotedTextsKeepTheirBlanksCommasAndSlashes) {
  std::string a, b, c;
  std::int32_t n = 0;
  ASSERT_EQ(read_records({"2*'a b, c/' 3"}, {text(a, 8), text(b, 8), n}), IoStatus::ok);
  EXPECT_EQ(a, "a b, c/ ");
  EXPECT_EQ(b, "a b, c/ ");
  EXPECT_EQ(n, 3);
  // The text runs over two records, joined with nothing between. An apostrophe inside double
  // quotes is an ordinary character.
  ASSERT_EQ(read_records({"2*\"it's", " on\",'x'"}, {text(a, 8), text(b, 8), c}), IoStatus::ok);
  EXPECT_EQ(a, "it's on ");
  EXPECT_EQ(b, "it's on ");
  EXPECT_EQ(c, "x");
}

}  // namespace
}  // namespace services
