/*
 * Compares the exact bytes that the console calls write, because where a line break falls is the
 * behaviour under test. Each test creates its ConsoleCapture before the first write and then reads
 * back what was written. The pause test looks at the input instead, and the last test checks that
 * a program stop closes a line left open.
 */
#include "services/console.h"

#include <gtest/gtest.h>

#include "services/io_test_support.h"
#include "services/program_stop.h"

namespace services {
namespace {

using testing::ConsoleCapture;

TEST(Console, CarriageControlWritesTheBreakBeforeTheLine) {
  const struct {
    // The first line of a case finds no open line, so "0one" gives one newline for the empty line
    // and no break before it.
    std::vector<std::string> lines;
    const char* bytes;
  } cases[] = {
      {{" one", " two"}, "one\ntwo"},
      {{" one", "0two"}, "one\n\ntwo"},
      {{"0one"}, "\none"},
      {{" one", "1two"}, "one\n\ftwo"},
      {{" one", "+two"}, "one\rtwo"},
      {{" one", "xtwo", ""}, "one\ntwo\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    for (const auto& line : c.lines) console_line(line);
    EXPECT_EQ(console.bytes(), c.bytes);
  }
}

TEST(Console, ListAndFormattedLinesOfTheRunFrame) {
  ConsoleCapture console;
  console_list({" A previous error has been detected. Previous program was:"});
  console_list({" - ", "<unknown>"});
  // The first blank of " in program" is used up as carriage control, while the list lines above
  // keep theirs.
  console_formatted("(A,A)", {" in program : ", "levelpath"});
  console_end_line();
  EXPECT_EQ(console.bytes(),
            " A previous error has been detected. Previous program was:\n - <unknown>\nin program : levelpath\n");
}

TEST(Console, RawTextSharesTheStreamAndTheLineState) {
  ConsoleCapture console;
  console_line(" a");
  console_raw("\r ***\r");
  console_raw("\n\n");
  // The raw text ended with a newline, so no line is open and " b" starts without a further break.
  console_line(" b");
  console_end_line();
  console_end_line();
  EXPECT_EQ(console.bytes(), "a\r ***\r\n\nb\n");
}

TEST(Console, PauseReadsOneLineAndEndOfInputCounts) {
  ConsoleCapture console("first\nsecond\n");
  console_pause();
  char rest[16] = {};
  ASSERT_NE(std::fgets(rest, sizeof rest, console.input()), nullptr);
  EXPECT_STREQ(rest, "second\n");
  console_pause();  // at the end of input: returns at once
  console_pause();
}

TEST(Console, ProgramStopEndsTheOpenLine) {
  ConsoleCapture console;
  console_line(" working");
  try {
    program_stop();
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(console.bytes(), "working\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace services
