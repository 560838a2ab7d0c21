#include "programs/leveltrace/level_tracing_run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services/io_test_support.h"
#include "services/test_scratch_dir.h"

namespace leveltrace {
namespace {

class LevelTracingRun : public testing::Test {
 protected:
  void SetUp() override { ::setenv("TSLTMPDIR", tmp.path().c_str(), 1); }
  void TearDown() override {
    ::unsetenv("TSLTMPDIR");
    services::reset_units();
  }
  services::testing_support::ScratchDir tmp;
};

// List 1 holds a pair of neighbours and one point far from both; lists 2
// to 4 are empty. The marker is looked for each time, so it counts from the
// moment it appears and no longer once it is gone.
TEST_F(LevelTracingRun, TheEliminationReportsWhileTheDebugMarkerExists) {
  const TraceSpacing spacing = make_spacing(1.0f);
  const auto level = [] {
    LevelPoints points;
    for (const float y : {0.0f, 0.5f, 20.0f}) points.list(1).append(0.0f, y, 5.0f, 0);
    return points;
  };
  const auto console_of_one_level = [&] {
    services::testing::ConsoleCapture console;
    LevelPoints points = level();
    remove_isolated(points, spacing);
    EXPECT_FALSE(points.at(1, 3).available);
    EXPECT_TRUE(points.at(1, 1).available);
    return console.bytes();
  };
  EXPECT_EQ(console_of_one_level(), "");
  std::ofstream(tmp / "dbug.dat") << "x";
  const std::string counts = "points elimines:  1 3\npoints elimines:  0 0\npoints elimines:  0 0\npoints elimines:  0 0";
  EXPECT_EQ(console_of_one_level(), counts);
  std::filesystem::remove(tmp / "dbug.dat");
  EXPECT_EQ(console_of_one_level(), "");
}

}  // namespace
}  // namespace leveltrace
