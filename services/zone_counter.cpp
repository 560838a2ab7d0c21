#include "services/zone_counter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "services/directories.h"
#include "services/file_replacement.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/name_text.h"
#include "services/status.h"

namespace services {
namespace {

[[noreturn]] void reading_failed(const std::string& path) { lib_fatal("Error reading '" + path + "' file\n"); }

std::optional<std::string> expanded(const char* name) {
  std::string path = name;
  if (expand_path(path, any_length) != status::ok) return std::nullopt;
  return std::string(trimmed(path));
}

// The whole content of an open file, or nothing when it cannot be read.
std::optional<std::string> read_all(int descriptor) {
  std::string content;
  char block[256];
  for (;;) {
    const ssize_t count = read(descriptor, block, sizeof block);
    if (count < 0) return std::nullopt;
    if (count == 0) return content;
    content.append(block, static_cast<std::size_t>(count));
  }
}

std::optional<std::string> read_file(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return std::nullopt;
  auto content = read_all(descriptor);
  close(descriptor);
  return content;
}

bool is_hexadecimal(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The number becomes part of the temporary directory's name: only the
// digits the counter writes are taken, so that no "$", "?", "/" or ".."
// can move the directory elsewhere.
std::string zone_number_of(const std::string& content, const std::string& path) {
  const std::string_view first_line = trimmed(std::string_view(content).substr(0, content.find('\n')));
  if (!is_hexadecimal(first_line)) reading_failed(path);
  return std::string(first_line);
}

std::string number_line(unsigned number) {
  char line[16];
  std::snprintf(line, sizeof line, "%08x\n", number);
  return line;
}

// The counter's first line read as a hexadecimal number; none reads as 0.
unsigned counter_value(const std::string& content) {
  const std::string first_line = content.substr(0, content.find('\n'));
  return static_cast<unsigned>(std::strtoul(first_line.c_str(), nullptr, 16));
}

bool write_all(int descriptor, const std::string& text) {
  return write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string counter_path() {
  std::string path = "$TSLCONF/workzone.num";
  const int result = expand_path(path, any_length);
  if (result == status::ok) return std::string(trimmed(path));
  lib_trace(path + " expansion error : " + std::to_string(result));
  const auto fallback = expanded("$TSLHOME/client/tslconf/workzone.num");
  if (!fallback) lib_fatal("TSLHOME is not defined\n");
  return *fallback;
}

// Holds the counter file open and locked: processes that hand out numbers
// at the same time take their turns, so no two zones get the same number.
class LockedCounter {
 public:
  explicit LockedCounter(const std::string& path) : path_(path) {
    const auto found = find_spelling(path);
    descriptor_ = open((found ? *found : path).c_str(), O_RDWR);
    if (descriptor_ < 0 || flock(descriptor_, LOCK_EX) != 0) {
      if (descriptor_ >= 0) close(descriptor_);
      reading_failed(path_);
    }
  }
  ~LockedCounter() { close(descriptor_); }  // also releases the lock
  LockedCounter(const LockedCounter&) = delete;
  LockedCounter& operator=(const LockedCounter&) = delete;

  unsigned next_number() {
    const auto content = read_all(descriptor_);
    if (!content || content->empty()) reading_failed(path_);
    const unsigned number = counter_value(*content) + 1;
    if (lseek(descriptor_, 0, SEEK_SET) != 0 || !write_all(descriptor_, number_line(number))) reading_failed(path_);
    return number;
  }

 private:
  std::string path_;
  int descriptor_ = -1;
};

// Hands out a number under the counter's lock. A zone file that appeared
// meanwhile (another process of the same zone won) gives its number; one
// without a complete line, under the lock, was left by a run killed while
// it wrote it, and is replaced. The number is written beside the zone file
// and renamed into place, so that no run can leave it empty.
std::string new_zone_number(const std::string& zone_file) {
  LockedCounter counter(counter_path());
  const auto found = find_spelling(zone_file);
  if (found) {
    const auto content = read_file(*found);
    if (!content) reading_failed(zone_file);
    if (content->find('\n') != std::string::npos) return zone_number_of(*content, zone_file);
  }
  const std::string target = found ? *found : zone_file;
  const std::string line = number_line(counter.next_number());
  const std::string replacement = replacement_path(target);
  const int descriptor = open(replacement.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (descriptor < 0) lib_fatal("Error creating '" + zone_file + "' file\n");
  const bool written = write_all(descriptor, line);
  if (close(descriptor) != 0 || !written || !install_replacement(replacement, target)) {
    unlink(replacement.c_str());
    lib_fatal("Error creating '" + zone_file + "' file\n");
  }
  return line.substr(0, line.size() - 1);
}

}  // namespace

std::string zone_number() {
  const auto zone_file = expanded("$TSLZONE/workzone.num");
  if (!zone_file) lib_fatal("TSLZONE is not defined\n");
  // Found by name directly rather than through a second expansion.
  if (const auto found = find_spelling(*zone_file)) {
    const auto content = read_file(*found);
    if (!content) reading_failed(*zone_file);
    // A file without a complete line may be one that another process is
    // still writing: the counter's lock settles it.
    if (content->find('\n') != std::string::npos) return zone_number_of(*content, *zone_file);
  }
  return new_zone_number(*zone_file);
}

}  // namespace services
