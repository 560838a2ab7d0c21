// Test support: the library's error messages recorded and its fatal
// messages turned into exceptions, so that a test can check them without
// ending its process.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace services::testing_support {

struct FatalMessage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline std::vector<std::string>& recorded_errors() {
  static std::vector<std::string> errors;
  return errors;
}

[[noreturn]] inline void throwing_fatal(const char* text) { throw FatalMessage(text); }
inline void recording_error(const char* text) { recorded_errors().emplace_back(text); }

// The fatal text a call ends with, or "" when it returns.
template <typename Action>
std::string fatal_of(Action&& action) {
  try {
    action();
  } catch (const FatalMessage& fatal) {
    return fatal.what();
  }
  return "";
}

}  // namespace services::testing_support
