/*
 * Two captured calls show a line break between the sequences and none after the last.
 */
#include "geometry/cursor_up.h"

#include <gtest/gtest.h>

#include "services/io_test_support.h"

namespace geometry {
namespace {

TEST(CursorUp, WritesTheSequenceAsOneConsoleLine) {
  services::testing::ConsoleCapture console;
  cursorup();
  cursorup();
  EXPECT_EQ(console.bytes(), "\x1b[2A\n\x1b[2A");
}

}  // namespace
}  // namespace geometry
