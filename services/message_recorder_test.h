// Test support: records the library's error messages and turns a fatal
// message into an exception, so misuse can be checked without ending the
// test process; resets every process-wide table of the memory layer on exit.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "services/library_profile.h"
#include "services/message_capture_test.h"
#include "services/message_handlers.h"
#include "services/tracked_memory.h"

namespace services::testing_support {

class MessageRecorder {
 public:
  MessageRecorder() {
    reset_all();
    message_handlers().error = recording_error;
    message_handlers().fatal = throwing_fatal;
  }
  ~MessageRecorder() { reset_all(); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<std::string>& errors() const { return recorded_errors(); }

 private:
  static void reset_all() {
    reset_tracked_memory();
    reset_message_handlers();
    reset_library_profile();
    recorded_errors().clear();
  }
};

// The fatal text a call ends with, or "" when it returns.
template <typename Call>
std::string fatal_text(Call&& call) {
  return fatal_of(std::forward<Call>(call));
}

}  // namespace services::testing_support
