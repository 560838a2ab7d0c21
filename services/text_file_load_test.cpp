/*
 * Loads small files written into a scratch working directory and checks count, status and table
 * together. The cases cover the maximum, the 128 characters read of a line, the length of an entry
 * and the search along the configuration path.
 */
#include "services/text_file_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/config_test_support.h"
#include "services/test_scratch_dir.h"
#include "services/text_file_test.h"
#include "services/text_streams.h"

namespace {

using namespace services;
using namespace services::testing_support;

class LoadFile : public ::testing::Test {
 protected:
  ~LoadFile() override { reset_text_streams(); }

  Configuration configuration_;
  ScratchDir dir_;
  // Declared after dir_, so it is destroyed first and the working directory is left before the
  // scratch directory is removed.
  WorkingDirectory here_{dir_.path()};
  std::vector<std::string> table_;
  // Neither start value is a result of loadfile, so an output left unset would show.
  int count_ = -5;
  int status_ = -5;
};

TEST_F(LoadFile, CountsLinesUpToTheMaximum) {
  write_text_file("three", {"a", "b", "c"});
  // All cases reuse table_, so entries left from an earlier load would show in the sizes. With a
  // maximum of 0 the first line is already one too many: count 1, no entry.
  const struct {
    const char* path;
    int maximum;
    int count;
    int status;
    std::size_t entries;
  } cases[] = {
      {"three", 5, 3, loadfile_ok, 3},
      {"three", 3, 3, loadfile_ok, 3},
      {"three", 2, 3, loadfile_too_many, 2},
      {"three", 0, 1, loadfile_too_many, 0},
      {"absent", 5, 0, loadfile_not_found, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maximum));
    loadfile(c.path, table_, 4, c.maximum, count_, status_);
    EXPECT_EQ(count_, c.count);
    EXPECT_EQ(status_, c.status);
    EXPECT_EQ(table_.size(), c.entries);
  }
  EXPECT_EQ(table_, std::vector<std::string>());
  loadfile("three", table_, 4, 2, count_, status_);
  EXPECT_EQ(table_, (std::vector<std::string>{"a   ", "b   "}));
}

TEST_F(LoadFile, ReadsTheFirst128CharactersOfALine) {
  const std::string exact(loadfile_line_room, 'x');
  const std::string longer = std::string(loadfile_line_room, 'y') + "tail";
  // This line has 2132 characters. Unless all those after the 128th are passed over, "next" is not
  // the third entry.
  write_text_file("long", {exact, longer + std::string(2000, 'z'), "next"});
  loadfile("long", table_, 200, 10, count_, status_);
  ASSERT_EQ(status_, loadfile_ok);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(table_[0], exact + std::string(200 - loadfile_line_room, ' '));
  // The character after the 128th must be padding, not the "t" of "tail".
  EXPECT_EQ(table_[1].substr(0, loadfile_line_room + 1), std::string(loadfile_line_room, 'y') + ' ');
  EXPECT_EQ(table_[2].substr(0, 5), "next ");
}

TEST_F(LoadFile, EntriesAreCutToTheLineLength) {
  write_text_file("one", {std::string(70, 'a') + "12"});
  loadfile("one", table_, 70, 10, count_, status_);
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(table_[0], std::string(70, 'a'));
}

TEST_F(LoadFile, LoadcfgLooksInTheConfigurationPathList) {
  ScratchDir config;
  write_text_file(config / "machine.cfg", {"spindle"});
  configuration_.environment.set("CFGPATH", config.path());
  // The blanks after the name must be dropped, or the file would not be found.
  loadcfg("machine.cfg   ", table_, 7, 10, count_, status_);
  EXPECT_EQ(status_, loadfile_ok);
  EXPECT_EQ(table_, std::vector<std::string>{"spindle"});
}

}  // namespace
