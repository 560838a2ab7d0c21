// The small layer between the library and the operating system: process id,
// waiting, directory entries, directory creation, the clock and the processor
// count. Nothing else in the library calls the operating system for these.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

unsigned long process_id();                     // this process's id, as lock files record it
void sleep_ms(int milliseconds);                // waits that long; a signal does not cut it short
bool entry_exists(const std::string& path);     // an entry of exactly this spelling exists (dangling links too)
bool is_directory(const std::string& path);     // path names a directory, links followed
// False when the system cannot take the path at all: PATH_MAX characters
// or more, or a component longer than NAME_MAX.
bool path_fits_system(const std::string& path);
int make_directory(const std::string& path);    // creates one directory: 0, or the errno of the failure
std::string current_directory();                // the working directory, empty when it cannot be read
int processor_count();                          // processors online, at least 1

struct CalendarTime {
  int year = 0;    // four digits
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};
CalendarTime local_calendar_time();             // now, in local time

// Every entry of one directory, "." and ".." included, in the order the
// system gives them. A directory that cannot be opened gives no entry.
class FindFiles {
 public:
  explicit FindFiles(const std::string& directory);
  ~FindFiles();
  FindFiles(const FindFiles&) = delete;
  FindFiles& operator=(const FindFiles&) = delete;

  bool started() const { return stream_ != nullptr; }  // the directory could be opened
  std::optional<std::string> next();                   // the next entry name, nothing after the last

 private:
  void* stream_ = nullptr;
};

// Which directory a path names at this moment (links followed): two paths
// with the same identity name the same directory.
struct DirectoryIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};
std::optional<DirectoryIdentity> directory_identity(const std::string& path);  // nothing when path names no directory

// A change to the entries of a watched directory, made by this process or
// any other. The system records it before the call that made it returns.
struct EntryChange {
  enum class Kind {
    added,    // an entry of that name appeared (created, linked, renamed in)
    removed,  // the entry of that name went (deleted, renamed out)
    ended,    // the watch ended: the directory itself is gone or unmounted
    lost,     // the system dropped changes: nothing watched can be trusted
  };
  Kind kind = Kind::lost;
  int watch = -1;
  std::string name;
};

// Watches directories for changes of their entries.
class DirectoryWatcher {
 public:
  DirectoryWatcher();  // started() is false when the system gives no watcher
  ~DirectoryWatcher();
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  bool started() const { return handle_ >= 0; }
  int watch(const std::string& directory);  // the watch of that directory, -1 when refused
  // Appends every change recorded since the last call, in the order made;
  // false when they cannot be read.
  bool changes(std::vector<EntryChange>& out);

 private:
  int handle_ = -1;
};

}  // namespace services
