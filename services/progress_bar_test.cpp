/*
 * Checks the exact bytes the progress bar writes to a captured console. Each case is a sequence of
 * calls, because what a call draws depends on the stars left by the calls before it. The star
 * count outlives a test, so it is reset around the cases.
 */
#include "services/progress_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/io_test_support.h"

namespace services {
namespace {

using testing::ConsoleCapture;

const std::string scale = "\r 10-20-30-40-50-60-70-80-90-100%\n\n";
std::string bar(int stars) { return "\r " + std::string(static_cast<std::size_t>(stars), '*') + "\r"; }
std::string full() { return bar(30) + "\n\n"; }

struct Call {
  int total;
  int current;
  // Empty when the call must stay silent because its share is not above the stars shown.
  std::string bytes;  // what this call writes
};

TEST(ProgressBar, DrawsEachSequenceAsExpected) {
  const struct {
    const char* name;
    std::vector<Call> calls;
  } cases[] = {
      {"scale, half, full, then nothing", {{100, 0, scale}, {100, 50, bar(15)}, {100, 100, full()}, {100, 100, ""}}},
      {"a smaller share draws nothing and becomes the count",
       {{100, 0, scale}, {100, 50, bar(15)}, {100, 40, ""}, {100, 45, bar(13)}, {100, 44, ""}, {100, 54, bar(16)}}},
      {"total 0 counts as 1", {{0, 1, full()}}},
      {"negative total counts as 1", {{-4, 0, scale}, {-4, 1, full()}}},
      {"negative current counts by its size", {{30, -10, bar(10)}}},
      {"more than the total is the full bar", {{10, 25, full()}}},
      {"a new scale starts the count again", {{10, 10, full()}, {10, 10, ""}, {10, 0, scale}, {10, 5, bar(15)}}},
      {"a large count does not overflow", {{2000000000, 1000000000, bar(15)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the full bar that ends one case would silence the next: 30, -10 is worth 10
    // stars, fewer than 30.
    reset_progress_bar();
    ConsoleCapture console;
    std::string expected;
    for (const Call& call : c.calls) {
      progress_bar(call.total, call.current);
      expected += call.bytes;
      // The whole output so far is compared after every call, so a failure names the first call
      // that went wrong.
      EXPECT_EQ(console.bytes(), expected) << "after " << call.total << ", " << call.current;
    }
  }
  reset_progress_bar();
}

TEST(ProgressBar, CarriageReturnAlone) {
  ConsoleCapture console;
  progress_cr();
  EXPECT_EQ(console.bytes(), "\r");
}

}  // namespace
}  // namespace services
