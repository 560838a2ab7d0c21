// Shared pieces of the file unit tests: a scratch directory, file bytes,
// and a guard that resets the unit table and the console.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/console.h"
#include "services/file_units.h"
#include "services/format_engine.h"

namespace services::testing {

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("units_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    reset_units();
    reset_console();
    reset_format_cache();
    std::filesystem::remove_all(dir_);
  }
  std::string dir() const { return dir_.string(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::vector<int> bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int> out;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) out.push_back(static_cast<unsigned char>(*it));
    return out;
  }
  static std::string text_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put_file(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path dir_;
};

// Captures the console into memory for one test.
class ConsoleCapture {
 public:
  ConsoleCapture(const std::string& input = "") {
    out_ = std::tmpfile();
    in_ = std::tmpfile();
    std::fputs(input.c_str(), in_);
    std::rewind(in_);
    set_console_streams(out_, in_);
  }
  ~ConsoleCapture() {
    reset_console();
    std::fclose(out_);
    std::fclose(in_);
  }
  std::string bytes() {
    std::fflush(out_);
    std::string s;
    std::rewind(out_);
    for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) s += static_cast<char>(c);
    return s;
  }
  std::FILE* input() { return in_; }

 private:
  std::FILE* out_;
  std::FILE* in_;
};

}  // namespace services::testing
