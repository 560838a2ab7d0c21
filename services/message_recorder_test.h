// Test support: records the library's error messages and turns a fatal
// message into an exception, so misuse can be checked without ending the
// test process; resets every process-wide table of the memory layer on exit.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "services/library_profile.h"
#include "services/message_handlers.h"
#include "services/tracked_memory.h"

namespace services::testing_support {

struct FatalMessage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline std::vector<std::string>& recorded_errors() {
  static std::vector<std::string> errors;
  return errors;
}

class MessageRecorder {
 public:
  MessageRecorder() {
    reset_all();
    message_handlers().error = [](const char* text) { recorded_errors().emplace_back(text); };
    message_handlers().fatal = [](const char* text) { throw FatalMessage(text); };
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
  try {
    call();
  } catch (const FatalMessage& fatal) {
    return fatal.what();
  }
  return "";
}

}  // namespace services::testing_support
