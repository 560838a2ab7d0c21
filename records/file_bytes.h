// Byte-level helpers of the record-file layer: values in a file's byte
// order, the sizes of the type letters, and reads and writes at an offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace records::bytes {

// Stores value at p, reversed when the file has the other byte order.
template <typename T>
void store(std::uint8_t* p, T value, bool foreign) {
  std::memcpy(p, &value, sizeof value);
  if (foreign) std::reverse(p, p + sizeof value);
}

template <typename T>
T load(const std::uint8_t* p, bool foreign) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, p, sizeof raw);
  if (foreign) std::reverse(raw, raw + sizeof raw);
  T value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

// Bytes of one value in the file (S: its length byte only).
inline int letter_size(char letter) {
  switch (letter) {
    case 'L': case 'C': case 'S': return 1;
    case 'W': return 2;
    case 'I': case 'R': return 4;
    case 'D': return 8;
    default: return 0;
  }
}

// "%03d%c " for one type group.
inline std::string group_text(int count, char letter) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d%c ", count, letter);
  return text;
}

// Whole reads and writes at an offset; false on a short transfer.
bool read_at(int fd, std::int64_t offset, void* data, std::size_t size);
bool write_at(int fd, std::int64_t offset, const void* data, std::size_t size);

// Every open of the layer's files: open(2), or the failure a test asked
// for. fault(path, flags) gives the errno an open is to fail with, or 0;
// for the status query of stat_file, flags is status_query.
int open_file(const std::string& path, int flags, unsigned mode = 0666);
inline constexpr int status_query = -1;
int stat_file(const std::string& path, struct stat& st);  // stat(2), or the failure a test asked for
using OpenFault = std::function<int(const std::string& path, int flags)>;
void set_open_fault(OpenFault fault);  // for tests; an empty one ends it

// Drops trailing bytes that are blanks or control characters.
std::string_view trim_trailing(std::string_view text);

}  // namespace records::bytes
