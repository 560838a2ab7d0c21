#include "services/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace services {
namespace {

constexpr std::int64_t window_size = 64 * 1024;

int open_fd(const std::string& path, int flags, bool& writable) {
  writable = true;
  int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && !(flags & O_CREAT)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return fd;
}

}  // namespace

BufferedFile::BufferedFile(int fd, bool writable, std::int64_t size)
    : fd_(fd), writable_(writable), size_(size), buffer_(window_size) {}

BufferedFile::~BufferedFile() {
  flush();
  ::close(fd_);
}

std::unique_ptr<BufferedFile> BufferedFile::open(const std::string& path, Opening opening, std::string& reason) {
  const int flags = opening == Opening::existing ? 0 : opening == Opening::create_new ? O_CREAT | O_EXCL : O_CREAT;
  bool writable = true;
  const int fd = open_fd(path, flags, writable);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<BufferedFile>(new BufferedFile(fd, writable, st.st_size));
}

std::unique_ptr<BufferedFile> BufferedFile::open_scratch(std::string& reason) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/scratchXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  // Unlinked at once: the file lives as long as the unit, and no run
  // leaves one behind.
  ::unlink(pattern.c_str());
  return std::unique_ptr<BufferedFile>(new BufferedFile(fd, true, 0));
}

bool BufferedFile::flush() {
  if (dirty_to_ <= dirty_from_) return true;
  const std::uint8_t* from = buffer_.data() + dirty_from_;
  std::size_t left = dirty_to_ - dirty_from_;
  std::int64_t at = window_ + static_cast<std::int64_t>(dirty_from_);
  dirty_from_ = dirty_to_ = 0;
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, from, left, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool BufferedFile::load(std::int64_t pos) {
  const std::int64_t start = pos - pos % window_size;
  if (start == window_) return true;
  if (!flush()) return false;
  window_ = -1;
  std::size_t got = 0;
  while (got < buffer_.size()) {
    const ssize_t n = ::pread(fd_, buffer_.data() + got, buffer_.size() - got, start + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Bytes never written read as zero, as a gap in a direct file does.
  std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(got), buffer_.end(), 0);
  window_ = start;
  return true;
}

std::size_t BufferedFile::read(std::int64_t pos, std::uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n && pos < size_) {
    if (!load(pos)) break;
    const std::size_t offset = static_cast<std::size_t>(pos - window_);
    const std::size_t take =
        std::min({n - done, buffer_.size() - offset, static_cast<std::size_t>(size_ - pos)});
    std::memcpy(out + done, buffer_.data() + offset, take);
    done += take;
    pos += static_cast<std::int64_t>(take);
  }
  return done;
}

int BufferedFile::byte_at(std::int64_t pos) {
  std::uint8_t b = 0;
  return pos >= 0 && read(pos, &b, 1) == 1 ? b : -1;
}

std::int64_t BufferedFile::read_line(std::int64_t pos, std::string& line) {
  while (pos < size_) {
    if (!load(pos)) return size_;
    const std::size_t offset = static_cast<std::size_t>(pos - window_);
    const std::size_t avail = std::min(buffer_.size() - offset, static_cast<std::size_t>(size_ - pos));
    const auto* begin = buffer_.data() + offset;
    const auto* stop = static_cast<const std::uint8_t*>(std::memchr(begin, '\n', avail));
    const std::size_t take = stop ? static_cast<std::size_t>(stop - begin) : avail;
    line.append(reinterpret_cast<const char*>(begin), take);
    pos += static_cast<std::int64_t>(take);
    if (stop) return pos + 1;
  }
  return pos;
}

bool BufferedFile::write(std::int64_t pos, const std::uint8_t* data, std::size_t n) {
  if (!writable_) return false;
  while (n > 0) {
    if (!load(pos)) return false;
    const std::size_t offset = static_cast<std::size_t>(pos - window_);
    const std::size_t take = std::min(n, buffer_.size() - offset);
    std::memcpy(buffer_.data() + offset, data, take);
    if (dirty_to_ <= dirty_from_) {
      dirty_from_ = offset;
      dirty_to_ = offset + take;
    } else {
      dirty_from_ = std::min(dirty_from_, offset);
      dirty_to_ = std::max(dirty_to_, offset + take);
    }
    data += take;
    n -= take;
    pos += static_cast<std::int64_t>(take);
    size_ = std::max(size_, pos);
  }
  return true;
}

bool BufferedFile::truncate(std::int64_t new_size) {
  if (!writable_ || !flush()) return false;
  window_ = -1;
  if (::ftruncate(fd_, new_size) != 0) return false;
  size_ = new_size;
  return true;
}

}  // namespace services
