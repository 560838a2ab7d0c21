// One open file seen through a window buffer: reads and writes at any
// offset, so sequential records and direct records read at random over
// many passes both avoid a system call per record. Internal to the file
// units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace services {

class BufferedFile {
 public:
  enum class Opening { existing, create_new, either };

  // Null with errno-based reason on failure. A file that cannot be opened
  // for writing is opened for reading only.
  static std::unique_ptr<BufferedFile> open(const std::string& path, Opening opening, std::string& reason);
  static std::unique_ptr<BufferedFile> open_scratch(std::string& reason);
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  std::int64_t size() const { return size_; }
  bool writable() const { return writable_; }

  // Copies up to n bytes from pos; fewer at the end of the file.
  std::size_t read(std::int64_t pos, std::uint8_t* out, std::size_t n);
  int byte_at(std::int64_t pos);  // -1 at or past the end
  // Appends to `line` the bytes from pos up to a line feed (not included);
  // returns the offset after the line feed, or the size at the end.
  std::int64_t read_line(std::int64_t pos, std::string& line);
  bool write(std::int64_t pos, const std::uint8_t* data, std::size_t n);
  bool truncate(std::int64_t new_size);
  bool flush();

 private:
  BufferedFile(int fd, bool writable, std::int64_t size);
  bool load(std::int64_t pos);  // makes the window hold pos

  int fd_;
  bool writable_;
  std::int64_t size_;
  std::int64_t window_ = -1;  // offset of the window's first byte, -1 when none
  std::vector<std::uint8_t> buffer_;
  std::size_t dirty_from_ = 0, dirty_to_ = 0;
};

}  // namespace services
