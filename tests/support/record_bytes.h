// Expected bytes of unformatted records for byte-for-byte file checks: a
// value as it is stored (little-endian) and one record of up to 128 bytes
// as its single block, the length byte on both sides.
#pragma once

#include <cstring>
#include <string>

namespace test_support {

template <class T>
std::string bytes_of(T v) {
  std::string s(sizeof v, '\0');
  std::memcpy(s.data(), &v, sizeof v);
  return s;
}

inline std::string block(const std::string& data) {
  const char n = static_cast<char>(data.size());
  return n + data + n;
}

}  // namespace test_support
