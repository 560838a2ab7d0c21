/*
 * Checks which stream error, trace and fatal messages reach under the quiet and trace flags, and
 * that a replaced fatal handler is used, with a guard restoring the process-wide state after each
 * test.
 */
#include "services/message_handlers.h"

#include <gtest/gtest.h>

namespace {

using services::lib_error;
using services::lib_fatal;
using services::lib_trace;

struct HandlerGuard {
  ~HandlerGuard() { services::reset_message_handlers(); }
};

TEST(MessageHandlers, ErrorGoesToStandardErrorAndTraceNowhereByDefault) {
  HandlerGuard guard;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lib_error("bad thing");
  lib_trace("step");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad thing\n");
}

TEST(MessageHandlers, TraceSendsEveryMessageToStandardOutput) {
  HandlerGuard guard;
  EXPECT_EQ(services::set_trace(1), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lib_error("bad thing");
  lib_trace("step");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad thing\nstep\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(services::set_trace(0), 1);
}

TEST(MessageHandlers, QuietSilencesErrorsOnly) {
  HandlerGuard guard;
  // Any non-zero value sets the flag; the result is the former state as 0 or 1.
  EXPECT_EQ(services::set_quiet(5), 0);
  testing::internal::CaptureStderr();
  lib_error("bad thing");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // std::exit(-1) arrives as 255, its low eight bits, and quiet does not hold back the fatal text.
  EXPECT_EXIT(lib_fatal("the end"), testing::ExitedWithCode(255), "the end");
}

TEST(MessageHandlers, FatalWithTraceWritesOnStandardOutputAndExits) {
  HandlerGuard guard;
  services::set_trace(1);
  // The pattern is matched against standard error only; the text goes to standard output here, so
  // the pattern is empty.
  EXPECT_EXIT(
      {
        lib_fatal("stopped");
      },
      testing::ExitedWithCode(255), "");
}

// Must not return, or lib_fatal would end the test process.
[[noreturn]] void throwing_fatal(const char* text) { throw std::runtime_error(text); }

TEST(MessageHandlers, ReplacedFatalHandlerIsCalledThroughTheTable) {
  HandlerGuard guard;
  services::message_handlers().fatal = throwing_fatal;
  EXPECT_THROW(lib_fatal("caught"), std::runtime_error);
}

}  // namespace
