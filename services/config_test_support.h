// Test helpers for configuration and file search: a scratch directory, a
// guard that sets environment variables and restores them, and a guard
// that resets every process-wide state of these modules, with fatal
// messages thrown and error messages recorded.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/catalogue.h"
#include "services/environment.h"
#include "services/library_catalogues.h"
#include "services/library_profile.h"
#include "services/message_capture_test.h"
#include "services/message_handlers.h"

namespace services::testing_support {

// Every variable named by the configuration code, so that the caller's
// environment never leaks into a test.
inline const char* const configuration_variables[] = {
    "TSLHOME", "TSLZONE", "TSLCONF", "TSLTMP", "TSLTMPDIR", "TSLNULL", "ENVPATH", "TXTPATH", "WINDOWS", "PC"};

class EnvironmentGuard {
 public:
  EnvironmentGuard() {
    for (const char* name : configuration_variables) unset(name);
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  void set(const std::string& name, const std::string& value) {
    save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    save(name);
    unsetenv(name.c_str());
  }

 private:
  void save(const std::string& name) {
    if (saved_.count(name)) return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

class StateGuard {
 public:
  StateGuard() {
    reset_all();
    message_handlers().fatal = throwing_fatal;
    message_handlers().error = recording_error;
  }
  ~StateGuard() { reset_all(); }
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;

 private:
  static void reset_all() {
    reset_environment();
    reset_library_catalogues();
    reset_message_handlers();
    reset_library_profile();
    reset_cat_storable();
    recorded_errors().clear();
  }
};

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zl-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file (making its directories) and returns its path.
  std::string write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = path_ + "/" + name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }
  std::string make_directory(const std::string& name) const {
    std::filesystem::create_directories(path_ + "/" + name);
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// A scratch installation: TSLHOME with its config/environ.cfg, and ENV
// naming only that directory, so that nothing more is loaded.
class Configuration {
 public:
  explicit Configuration(const std::string& base = "[var]\n[path]\n") {
    scratch.write("home/config/environ.cfg", base);
    environment.set("TSLHOME", scratch / "home");
    environment.set("ENVPATH", scratch / "home/config");
  }
  std::string base() const { return scratch / "home/config/environ.cfg"; }

  StateGuard state;
  EnvironmentGuard environment;
  ScratchDirectory scratch;
};

inline std::string read_text(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace services::testing_support
