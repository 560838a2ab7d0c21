/*
 * Opens, queries, reads and writes files through the POSIX calls, and trims text. open_file and
 * stat_file first ask the one fault function kept by open_fault; a nonzero answer goes into errno
 * and the system call is skipped, so the caller sees an ordinary failure. read_at and write_at
 * pass explicit offsets and so leave the descriptor's own file position alone.
 */
#include "records/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace records::bytes {
namespace {

OpenFault& open_fault() {
  static OpenFault fault;
  return fault;
}

}  // namespace

int open_file(const std::string& path, int flags, unsigned mode) {
  if (open_fault()) {
    if (const int error = open_fault()(path, flags); error != 0) {
      errno = error;
      return -1;
    }
  }
  return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

int stat_file(const std::string& path, struct stat& st) {
  if (open_fault()) {
    if (const int error = open_fault()(path, status_query); error != 0) {
      errno = error;
      return -1;
    }
  }
  return ::stat(path.c_str(), &st);
}

void set_open_fault(OpenFault fault) { open_fault() = std::move(fault); }

// Repeats pread until size bytes have arrived, since one call may deliver fewer. An end of file
// before that gives false, with the bytes read so far already in data.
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

std::string_view trim_trailing(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

}  // namespace records::bytes
