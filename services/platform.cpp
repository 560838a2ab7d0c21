#include "services/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

namespace services {

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

void sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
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
  return std::string(entry->d_name);
}

}  // namespace services
