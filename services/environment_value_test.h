// Test support: sets an environment variable for one test and puts the
// former value back when the test ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace services::testing_support {

class EnvironmentValue {
 public:
  // A null value removes the variable for the test.
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace services::testing_support
