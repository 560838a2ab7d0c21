/*
 * Moves whole blocks between memory and a file at a given offset, going on after partial transfers
 * and interrupted calls, and cuts blanks and control characters off the end of a text.
 */
#include "records/file_bytes.h"

#include <unistd.h>

#include <cerrno>

namespace records::bytes {

bool read_at(int fd, std::int64_t offset, void* data, std::size_t size) {
  if (offset < 0) return false;
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_at(int fd, std::int64_t offset, const void* data, std::size_t size) {
  if (offset < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The cast to unsigned keeps bytes from 128 up, which a signed char would hold as negative numbers
// and so lose here.
std::string_view trim_trailing(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

}  // namespace records::bytes
