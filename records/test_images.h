// Test helpers: byte images of typed record files built from the layout,
// in either byte order, and a scratch directory with a unit-table guard.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/typed_file.h"

namespace records::testing {

using Bytes = std::vector<std::uint8_t>;

// Appends values in little-endian (native) or big-endian (foreign) order.
struct Image {
  bool foreign = false;
  Bytes bytes;

  template <typename T>
  Image& put(T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    if (foreign) std::reverse(raw, raw + sizeof raw);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
    return *this;
  }
  Image& text(const std::string& s, bool zero = false) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    if (zero) bytes.push_back(0);
    return *this;
  }
  Image& zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  // The 160-byte header.
  Image& header(bool sequential, std::int32_t last, std::int32_t first, std::int32_t count) {
    // The mark is turned round like a number in a foreign file, but text() does not swap, so both
    // spellings are given.
    text(foreign ? "KLST" : "TSLK");
    put<std::int32_t>(-1).put(last).put(first).put(count).put<std::int32_t>(0);
    zeros(128);
    // Four single bytes follow, the third set to 1 for a sequential file; with four zeros they
    // bring 152 bytes up to 160.
    bytes.push_back(1);
    bytes.push_back(1);
    bytes.push_back(sequential ? 1 : 0);
    bytes.push_back(1);
    return zeros(4);
  }
  // A sequential record head and its signature.
  Image& record(std::int16_t length, std::int16_t previous, const std::string& signature) {
    // Both parameters are 16 bits wide, so put writes a head of exactly four bytes.
    return put(length).put(previous).text(signature, true);
  }
};

struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    // The counter separates scratches within one process, the process id those of test programs
    // running at the same time.
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("records_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    reset_record_units();
  }
  ~Scratch() {
    // Units are dropped first, so none outlives the directory its file is in.
    reset_record_units();
    std::filesystem::remove_all(dir);
  }
  std::string path(const char* name = "file.dat") const { return (dir / name).string(); }
};

inline Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty result.
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a test opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace records::testing
