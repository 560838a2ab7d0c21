#include "services/platform.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace services {

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

void sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes the time still to wait into left, so after a signal only the rest is waited
  // for. 1500 ms starts as 1 s and 500000000 ns.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool entry_exists(const std::string& path) {
  struct stat info{};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
  struct stat info{};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool path_fits_system(const std::string& path) {
  if (path.size() >= PATH_MAX) return false;
  for (std::size_t from = 0; from <= path.size();) {
    auto end = path.find('/', from);
    if (end == std::string::npos) end = path.size();
    if (end - from > NAME_MAX) return false;
    from = end + 1;
  }
  return true;
}

int make_directory(const std::string& path) {
  if (path.empty()) return ENOENT;
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

std::string current_directory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means that the buffer is too small, so it grows from 256 to 512 and on; other errors
    // give up.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

int processor_count() {
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count >= 1 ? static_cast<int>(count) : 1;
}

CalendarTime local_calendar_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

FindFiles::FindFiles(const std::string& directory)
    : stream_(directory.empty() ? nullptr : ::opendir(directory.c_str())) {}

FindFiles::~FindFiles() {
  if (stream_ != nullptr) ::closedir(static_cast<DIR*>(stream_));
}

std::optional<std::string> FindFiles::next() {
  if (stream_ == nullptr) return std::nullopt;
  errno = 0;
  const dirent* entry = ::readdir(static_cast<DIR*>(stream_));
  if (entry == nullptr) return std::nullopt;
  // Copied at once, because the next readdir may overwrite the entry.
  return std::string(entry->d_name);
}

std::optional<DirectoryIdentity> directory_identity(const std::string& path) {
  struct stat info{};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return DirectoryIdentity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

DirectoryWatcher::DirectoryWatcher() : handle_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DirectoryWatcher::~DirectoryWatcher() {
  if (handle_ >= 0) ::close(handle_);
}

int DirectoryWatcher::watch(const std::string& directory) {
  if (handle_ < 0 || directory.empty()) return -1;
  constexpr std::uint32_t wanted =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
  return ::inotify_add_watch(handle_, directory.c_str(), wanted);
}

bool DirectoryWatcher::changes(std::vector<EntryChange>& out) {
  if (handle_ < 0) return false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(handle_, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (got == 0) return false;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      EntryChange change;
      change.watch = event.wd;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        change.kind = EntryChange::Kind::lost;
      } else if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0) {
        change.kind = EntryChange::Kind::ended;
      } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        change.kind = EntryChange::Kind::added;
        change.name.assign(name, ::strnlen(name, event.len));
      } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
        change.kind = EntryChange::Kind::removed;
        change.name.assign(name, ::strnlen(name, event.len));
      } else {
        continue;
      }
      out.push_back(std::move(change));
    }
  }
}

}  // namespace services
