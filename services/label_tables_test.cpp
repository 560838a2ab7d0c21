#include "services/label_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "services/config_test_support.h"
#include "services/test_scratch_dir.h"
#include "services/text_file_test.h"
#include "services/text_streams.h"

namespace {

using namespace services;
using namespace services::testing_support;

// A label line: text in columns 1 to 70, then columns 71 and 72.
std::string label_line(const std::string& text, const std::string& length_columns) {
  std::string line(label_text_length, ' ');
  line.replace(0, text.size(), text);
  return line + length_columns;
}

class LabelTables : public ::testing::Test {
 protected:
  LabelTables() {
    reset_label_tables();
    configuration_.environment.set("TXTPATH", dir_.path());
    configuration_.environment.set("TSLLANG", "en");
  }
  ~LabelTables() override {
    reset_label_tables();
    reset_text_streams();
  }

  Configuration configuration_;
  ScratchDir dir_;
};

TEST_F(LabelTables, LengthComesFromColumns71And72) {
  const std::string full(label_text_length, 'w');
  const struct {
    std::string text;
    std::string columns;
    int length;
  } cases[] = {
      {"Depth", " 3", 3},
      {"Depth", " 8", 8},
      {"Depth", "08", 8},
      {"Depth", "8 ", 8},
      {"Depth", "+2", 2},
      {"Depth", " 0", 5},
      {"Depth", "  ", 5},
      {"Depth", "", 5},
      {"Depth", "71", 5},
      {"Depth", "99", 5},
      {"Depth", "-1", 5},
      {"Depth  of  cut", "-", 14},
      {full, "70", 70},
      {full, "  ", 70},
      {"", "  ", 0},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(label_line(c.text, c.columns));
  write_text_file(dir_ / "texte.en", lines);
  loadtexte();
  const LabelTable& labels = texte_labels();
  ASSERT_TRUE(labels.loaded());
  int k = 0;
  for (const auto& c : cases) {
    ++k;
    SCOPED_TRACE(k);
    EXPECT_EQ(labels.text(k), label_line(c.text, ""));
    EXPECT_EQ(labels.length(k), c.length);
  }
  EXPECT_EQ(labels.length(k + 1), 0);
  EXPECT_EQ(labels.text(k + 1), std::string(label_text_length, ' '));
}

TEST_F(LabelTables, UnreadableLengthEndsTheLoading) {
  write_text_file(dir_ / "texte.en",
                  {label_line("one", " 3"), label_line("two", "x2"), label_line("three", " 5")});
  loadtexte();
  EXPECT_EQ(texte_labels().length(1), 3);
  EXPECT_EQ(texte_labels().length(2), 0);
  EXPECT_EQ(texte_labels().text(3), std::string(label_text_length, ' '));
}

TEST_F(LabelTables, LoadsOnceAndOnlyThe400FirstLines) {
  write_text_file(dir_ / "textg.en", numbered_lines(label_table_size + 5));
  loadtextg();
  write_text_file(dir_ / "textg.en", {"changed"});
  loadtextg();
  EXPECT_EQ(textg_labels().text(1).substr(0, 7), "line 1 ");
  EXPECT_EQ(textg_labels().length(label_table_size), 8);
  EXPECT_FALSE(texte_labels().loaded());
}

TEST_F(LabelTables, MissingFileLeavesTheTableEmptyAndLoaded) {
  loadtexte();
  EXPECT_TRUE(texte_labels().loaded());
  EXPECT_EQ(texte_labels().length(1), 0);
  write_text_file(dir_ / "texte.en", {"late"});
  loadtexte();
  EXPECT_EQ(texte_labels().length(1), 0);
}

TEST_F(LabelTables, EntryOutsideTheTableIsFatal) {
  EXPECT_THROW(texte_labels().text(0), FatalMessage);
  EXPECT_THROW(texte_labels().length(label_table_size + 1), FatalMessage);
}

}  // namespace
