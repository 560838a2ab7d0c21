/*
 * Checks read_entries on generated tables in a scratch directory. The fixture points TSLTMPDIR
 * there before resetting the temporary directory, and captures the console, so that a test can
 * compare the entries kept as well as the warnings written.
 */
#include "programs/levelorder/contour_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/config_test_support.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/temp_directory.h"

namespace levelorder {
namespace {

using chain_files::ContourEntry;

class ReducedTable : public testing::Test {
 protected:
  ReducedTable() {
    environment_.set("TSLTMPDIR", config_.scratch / "tmp");
    std::filesystem::create_directories(config_.scratch / "tmp");
    services::reset_temp_directory();
  }
  ~ReducedTable() override {
    services::reset_units();
    services::reset_temp_directory();
  }

  // A table of `usable` lines of two records, each after a line of one.
  std::vector<ContourEntry> read_back(int usable) {
    const std::string path = config_.scratch / "tmp/tsdcon.tab";
    {
      std::ofstream out(path, std::ios::binary);
      // Pair i names record 3i + 2 alone, then records 3i + 3 to 3i + 4: the first pair is 2 2 and
      // 3 4, the second 5 5 and 6 7.
      for (int i = 0; i < usable; ++i) out << " " << 3 * i + 2 << " " << 3 * i + 2 << " 1 1\r\n"
                                           << " " << 3 * i + 3 << " " << 3 * i + 4 << " 1 -1\r\n";
    }
    // The stream was closed at the end of the inner block, so the whole table is in the file by
    // now.
    services::open_unit({70, path, services::Disposition::old_file});
    std::vector<ContourEntry> entries = read_entries(70);
    services::close_unit(70);
    return entries;
  }

  services::testing_support::EnvironmentGuard environment_;
  services::testing_support::Configuration config_;
  services::testing::ConsoleCapture console_;
};

TEST_F(ReducedTable, LinesOfOneRecordAreLeftOut) {
  EXPECT_EQ(read_back(2), (std::vector<ContourEntry>{{3, 4, 1, -1}, {6, 7, 1, -1}}));
  EXPECT_EQ(console_.bytes(), "");
}

TEST_F(ReducedTable, TheHundredThousandthEntryEndsTheReadingWithTwoWarnings) {
  const std::string warnings = " tool path will be incomplete\n because k > 100000";
  EXPECT_EQ(read_back(entry_capacity - 1).size(), static_cast<std::size_t>(entry_capacity - 1));
  EXPECT_EQ(console_.bytes(), "");
  // Exactly as many as the capacity: the warnings, though no line is lost.
  EXPECT_EQ(read_back(entry_capacity).size(), static_cast<std::size_t>(entry_capacity));
  // Position 0 fits because the reading one entry short of the capacity wrote nothing.
  EXPECT_EQ(console_.bytes().find(warnings), 0u) << console_.bytes().substr(0, 200);
  const std::vector<ContourEntry> cut = read_back(entry_capacity + 5);
  EXPECT_EQ(cut.size(), static_cast<std::size_t>(entry_capacity));
  // Counting from 0, the last pair kept is 99999, with records 300000 to 300001.
  EXPECT_EQ(cut.back(), (ContourEntry{3 * entry_capacity, 3 * entry_capacity + 1, 1, -1}));
}

}  // namespace
}  // namespace levelorder
