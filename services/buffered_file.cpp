#include "services/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "services/large_arrays.h"

namespace services {
namespace {

constexpr std::int64_t page_size = BufferedFile::page_bytes;
// 64 MiB a file: a direct file of a few million small records stays in
// memory however it is read.
constexpr std::size_t max_pages = 1024;

PageRead page_read = ::pread;

// The memory of the pages of every file, taken in slabs of huge pages and
// handed back when a file lets a page go: a run that reads one large file
// after another faults its memory in once, and a huge page costs less to
// fault in than the sixteen small ones of a single page of the cache.
constexpr std::size_t slab_pages = 64;
constexpr std::size_t slab_bytes = slab_pages * static_cast<std::size_t>(page_size);

// Never destroyed: files are still closed at exit, after static objects go.
std::vector<std::uint8_t*>& spare_pages() {
  static auto* spare = new std::vector<std::uint8_t*>;
  return *spare;
}

std::span<std::uint8_t> take_page() {
  auto& spare = spare_pages();
  if (spare.empty()) {
    auto* slab = static_cast<std::uint8_t*>(allocate_large(slab_bytes));
    for (std::size_t i = slab_pages; i-- > 0;) spare.push_back(slab + i * static_cast<std::size_t>(page_size));
  }
  std::uint8_t* page = spare.back();
  spare.pop_back();
  return {page, static_cast<std::size_t>(page_size)};
}

void recycle(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) spare_pages().push_back(bytes.data());
}

int open_fd(const std::string& path, int flags, bool& writable) {
  writable = true;
  int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0644);
  // A file that is there but may not be written is opened for reading,
  // whether it had to exist or only might.
  struct stat st {};
  // The stat separates a file that refuses writing from a directory that refuses a new file; only
  // the first is retried. Exclusive creation is left out because it must not end up with an
  // existing file.
  if (fd < 0 && (errno == EACCES || errno == EROFS) && !(flags & O_EXCL) && ::stat(path.c_str(), &st) == 0) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return fd;
}

}  // namespace

void set_page_read(PageRead read) { page_read = read ? read : ::pread; }

BufferedFile::BufferedFile(int fd, bool writable, bool created, std::int64_t size)
    : fd_(fd), writable_(writable), created_(created), size_(size) {}

BufferedFile::~BufferedFile() {
  flush();
  ::close(fd_);
  forget_pages();
}

std::unique_ptr<BufferedFile> BufferedFile::open(const std::string& path, Opening opening, std::string& reason) {
  bool writable = true;
  bool created = opening == Opening::create_new;
  int fd = open_fd(path, created ? O_CREAT | O_EXCL : 0, writable);
  // Either: an existing file as it is, else a new one; the caller may
  // only make a file of the new one. A file that another process makes
  // (or removes) between the two tries is opened as it then is.
  while (fd < 0 && errno == ENOENT && opening == Opening::either) {
    fd = open_fd(path, O_CREAT | O_EXCL, writable);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) break;
    fd = open_fd(path, 0, writable);
  }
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
  return std::unique_ptr<BufferedFile>(new BufferedFile(fd, writable, created, st.st_size));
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
  return std::unique_ptr<BufferedFile>(new BufferedFile(fd, true, true, 0));
}

bool BufferedFile::flush_page(std::int64_t index, Page& page) {
  if (page.dirty_to <= page.dirty_from) return true;
  const std::uint8_t* from = page.bytes.data() + page.dirty_from;
  std::size_t left = page.dirty_to - page.dirty_from;
  // Only the dirty range goes out. For page 2 with dirty_from 100 the file position is 2 * 65536 +
  // 100 = 131172.
  std::int64_t at = index * page_size + static_cast<std::int64_t>(page.dirty_from);
  page.dirty_from = page.dirty_to = 0;
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, from, left, at);
    if (n < 0 && errno == EINTR) continue;
    // pwrite may take fewer bytes than asked, so the loop goes on with the rest. A result of 0
    // counts as failure, since it would otherwise loop forever.
    if (n <= 0) return false;
    from += n;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool BufferedFile::flush() {
  // In file order, so that the writes go out as one sequential run.
  std::vector<std::int64_t> dirty;
  for (const auto& [index, page] : pages_)
    if (page->dirty_to > page->dirty_from) dirty.push_back(index);
  std::sort(dirty.begin(), dirty.end());
  bool ok = true;
  // The call stands before "&& ok" so that a failed page does not keep the later ones from being
  // written.
  for (const std::int64_t index : dirty) ok = flush_page(index, *pages_[index]) && ok;
  return ok;
}

void BufferedFile::forget_pages() {
  for (auto& [index, page] : pages_) recycle(page->bytes);
  pages_.clear();
  loaded_.clear();
  last_index_ = -1;
  last_ = nullptr;
}

BufferedFile::Page* BufferedFile::load(std::int64_t pos) {
  const std::int64_t index = pos / page_size;
  if (index == last_index_) return last_;
  if (const auto it = pages_.find(index); it != pages_.end()) {
    last_index_ = index;
    return last_ = it->second.get();
  }
  if (pages_.size() >= max_pages) {
    const std::int64_t victim = loaded_.front();
    if (!flush_page(victim, *pages_[victim])) {
      error_ = errno != 0 ? errno : EIO;
      return nullptr;
    }
    loaded_.pop_front();
    recycle(pages_[victim]->bytes);
    pages_.erase(victim);
    if (victim == last_index_) {
      last_index_ = -1;
      last_ = nullptr;
    }
  }
  auto page = std::make_unique<Page>();
  page->bytes = take_page();
  const std::int64_t start = index * page_size;
  std::size_t got = 0;
  // Nothing lies on disk at or behind the size (pages written since are
  // all in the cache): the page is read up to the size and no further.
  const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - start, 0, page_size));
  while (got < wanted) {
    const ssize_t n = page_read(fd_, page->bytes.data() + got, wanted - got, start + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      recycle(page->bytes);
      return nullptr;
    }
    if (n == 0) break;  // behind the end on disk: pages still in the cache lie there
    got += static_cast<std::size_t>(n);
  }
  // Bytes never written read as zero.
  std::memset(page->bytes.data() + got, 0, page->bytes.size() - got);
  last_index_ = index;
  last_ = page.get();
  pages_.emplace(index, std::move(page));
  loaded_.push_back(index);
  return last_;
}

// Returns fewer bytes than asked at the end of the file or when a page fails to load. Ten bytes
// from 65530 come as 6 from page 0 and 4 from page 1.
std::size_t BufferedFile::read(std::int64_t pos, std::uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n && pos < size_) {
    const Page* page = load(pos);
    if (!page) break;
    const auto offset = static_cast<std::size_t>(pos % page_size);
    const std::size_t take =
        std::min({n - done, page->bytes.size() - offset, static_cast<std::size_t>(size_ - pos)});
    std::memcpy(out + done, page->bytes.data() + offset, take);
    done += take;
    pos += static_cast<std::int64_t>(take);
  }
  return done;
}

int BufferedFile::byte_at(std::int64_t pos) {
  if (pos < 0 || pos >= size_) return -1;
  const Page* page = load(pos);
  return page ? page->bytes[static_cast<std::size_t>(pos % page_size)] : -1;
}

std::span<const std::uint8_t> BufferedFile::bytes_from_page(std::int64_t pos) {
  if (pos < 0 || pos >= size_) return {};
  const Page* page = load(pos);
  if (!page) return {};
  const auto offset = static_cast<std::size_t>(pos % page_size);
  return {page->bytes.data() + offset, std::min(page->bytes.size() - offset, static_cast<std::size_t>(size_ - pos))};
}

// Appends to line without clearing it and leaves out the newline. The result is the start of the
// next line, or the file size after a last line without newline; a failed load returns the size
// too, so a caller's loop ends.
std::int64_t BufferedFile::read_line(std::int64_t pos, std::string& line) {
  while (pos < size_) {
    const Page* page = load(pos);
    if (!page) return size_;
    const auto offset = static_cast<std::size_t>(pos % page_size);
    const std::size_t avail = std::min(page->bytes.size() - offset, static_cast<std::size_t>(size_ - pos));
    const auto* begin = page->bytes.data() + offset;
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
    Page* page = load(pos);
    if (!page) return false;
    const auto offset = static_cast<std::size_t>(pos % page_size);
    const std::size_t take = std::min(n, page->bytes.size() - offset);
    std::memcpy(page->bytes.data() + offset, data, take);
    if (page->dirty_to <= page->dirty_from) {
      page->dirty_from = offset;
      page->dirty_to = offset + take;
    } else {
      // A page has a single dirty range. Writes to 0-9 and 100-109 merge into 0-109, and the bytes
      // between are right because load() filled the page first.
      page->dirty_from = std::min(page->dirty_from, offset);
      page->dirty_to = std::max(page->dirty_to, offset + take);
    }
    data += take;
    n -= take;
    pos += static_cast<std::int64_t>(take);
    // A write beyond the end extends the file, and the gap reads as zeros.
    size_ = std::max(size_, pos);
  }
  return true;
}

bool BufferedFile::truncate(std::int64_t new_size) {
  // The flush must precede forget_pages(), which would lose unwritten bytes. The pages then have
  // to go, as they could still hold data behind the new end.
  if (!writable_ || !flush()) return false;
  forget_pages();
  if (::ftruncate(fd_, new_size) != 0) return false;
  size_ = new_size;
  return true;
}

}  // namespace services
