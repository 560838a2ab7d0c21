// One open file seen through a cache of pages: reads and writes at any
// offset, so sequential records and direct records read at random over
// many passes both avoid a system call per record. The cache keeps at most
// a bounded number of pages; beyond it the page loaded first goes first.
// Internal to the file units.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace services {

// The positioned read through which every page is loaded (the system's
// pread). Tests put in one that fails, to show how a read error surfaces.
using PageRead = ssize_t (*)(int fd, void* buffer, std::size_t n, off_t offset);
void set_page_read(PageRead read);  // null puts the system's back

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
  bool created() const { return created_; }  // the open made the file (or it is a scratch file)

  // A read of the system failed (errno in error_number()): the reads
  // below then return short, and only a caller that asks knows the bytes
  // are missing rather than past the end. The file stays failed.
  bool failed() const { return error_ != 0; }
  int error_number() const { return error_; }

  // Copies up to n bytes from pos; fewer at the end of the file.
  std::size_t read(std::int64_t pos, std::uint8_t* out, std::size_t n);
  int byte_at(std::int64_t pos);  // -1 at or past the end
  // The bytes from pos to the end of its page (or of the file), as they
  // lie in the cache: valid until the next call on the file. Empty at or
  // past the end, or when the page cannot be read.
  std::span<const std::uint8_t> bytes_from(std::int64_t pos) {
    // Most calls of a sequential reader stay in the page it used last.
    if (pos >= 0 && pos < size_ && last_ != nullptr && pos / page_bytes == last_index_) {
      const auto offset = static_cast<std::size_t>(pos % page_bytes);
      return {last_->bytes.data() + offset,
              std::min(last_->bytes.size() - offset, static_cast<std::size_t>(size_ - pos))};
    }
    return bytes_from_page(pos);
  }
  static constexpr std::int64_t page_bytes = 64 * 1024;
  // Appends to `line` the bytes from pos up to a line feed (not included);
  // returns the offset after the line feed, or the size at the end.
  std::int64_t read_line(std::int64_t pos, std::string& line);
  bool write(std::int64_t pos, const std::uint8_t* data, std::size_t n);
  bool truncate(std::int64_t new_size);
  bool flush();

 private:
  struct Page {
    std::span<std::uint8_t> bytes;  // page_bytes of the memory of the cache
    std::size_t dirty_from = 0, dirty_to = 0;  // bytes not yet written to the file
  };

  BufferedFile(int fd, bool writable, bool created, std::int64_t size);
  Page* load(std::int64_t pos);  // the page that holds pos, or null on a read error
  std::span<const std::uint8_t> bytes_from_page(std::int64_t pos);
  bool flush_page(std::int64_t index, Page& page);
  void forget_pages();

  int fd_;
  bool writable_;
  bool created_;
  std::int64_t size_;
  int error_ = 0;
  std::unordered_map<std::int64_t, std::unique_ptr<Page>> pages_;
  std::deque<std::int64_t> loaded_;  // page indices in the order they were loaded
  std::int64_t last_index_ = -1;     // the page used last, found without a lookup
  Page* last_ = nullptr;
};

}  // namespace services
