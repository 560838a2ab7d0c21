// For tests: a fresh directory under the system's temporary directory,
// removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace services::testing_support {

class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zl_XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + '/' + name; }

  // Writes a small file (and its missing parent directories) under the scratch directory.
  void touch(const std::string& name) const {
    const std::filesystem::path file = path_ + '/' + name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

 private:
  std::string path_;
};

// Makes a directory under base, with its parents, whose path has at least
// `length` characters: a chain of components of 40 characters, since no
// single component may be longer than the system's name limit.
inline std::string make_long_directory(const std::string& base, std::size_t length) {
  std::string path = base;
  for (int k = 0; path.size() < length; ++k) path += "/" + std::string(38, 'd') + std::to_string(k % 10) + "_";
  std::filesystem::create_directories(path);
  return path;
}

// Changes the working directory for one test and goes back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : former_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(former_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path former_;
};

}  // namespace services::testing_support
