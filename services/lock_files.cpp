#include "services/lock_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "services/library_profile.h"

namespace services {
namespace {

constexpr int poll_ms = 200;
constexpr std::int64_t stale_ms = 10000;        // unchanged this long: left behind
constexpr std::int64_t missing_ms = 2000;       // earlier protocols: uncreatable and absent
constexpr std::time_t held_seconds = 6;         // lock_isheld window after the token

// A steady clock, so that setting the system time does not shorten or stretch a wait.
std::int64_t steady_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void real_sleep_ms(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  // nanosleep writes the time left back into pause, so an interrupted sleep continues with the
  // rest.
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

// A lock file this process made, kept open while it is ours: a file
// system hands the inode of a removed file to the next file made, so an
// identity whose file is closed would also name the lock another process
// made after removing ours as left behind.
class OwnLock {
 public:
  OwnLock() = default;
  OwnLock(FileIdentity identity, int descriptor) : identity_(identity), descriptor_(descriptor) {}
  OwnLock(OwnLock&& other) noexcept { *this = std::move(other); }
  OwnLock& operator=(OwnLock&& other) noexcept {
    if (this != &other) {
      if (descriptor_ >= 0) ::close(descriptor_);
      identity_ = other.identity_;
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  ~OwnLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  const FileIdentity& identity() const { return identity_; }

 private:
  FileIdentity identity_;
  int descriptor_ = -1;
};

struct LockState {
  LockTiming timing{steady_now_ms, real_sleep_ms};
  LockCallback callback = nullptr;
  void* callback_value = nullptr;
  LockCallback wait_callback = nullptr;
  void* wait_callback_value = nullptr;
  bool verbose = false;
  // Locks this process created in the protocol whose lock files are empty,
  // by the identity of the file made: the file itself cannot tell its
  // owner, and the path alone would also name a lock that another process
  // took after removing ours as left behind.
  std::map<std::string, OwnLock> created;
};

LockState& state() {
  static LockState s;
  return s;
}

std::int64_t now_ms() { return state().timing.now_ms(); }
void pause_ms(int ms) { state().timing.sleep_ms(ms); }

bool file_exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// Modification time of the file, 0 when it is not there.
std::time_t modification_time(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

bool is_directory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Decimal value of the first bytes of an open file (0 when none is read);
// *count receives the number of bytes read, *text the bytes themselves.
unsigned long read_pid(int fd, std::size_t limit, int* count = nullptr,
                       std::string* shown = nullptr) {
  // At most 256 bytes are read, so the last byte stays zero and text is a valid string even when
  // the read fails.
  char text[257] = {};
  const ssize_t n = ::read(fd, text, limit < 256 ? limit : 256);
  if (count) *count = static_cast<int>(n);
  if (shown) *shown = text;
  unsigned long value = 0;
  // Stops at the first byte that is no digit, so the zero byte written by the current form ends
  // the number, and a file without one gives the same value.
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  return value;
}

// The process id held by the lock file, 0 when it holds none or cannot be read.
unsigned long pid_in_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  const unsigned long pid = read_pid(fd, 19);
  ::close(fd);
  return pid;
}

// The directory part of a path ("" when it has none) and its file name.
bool split_path(const std::string& path, std::string& directory, std::string& name) {
  const auto cut = path.find_last_of("/\\");
  // Without a separator both outputs are left as they were.
  if (cut == std::string::npos) return false;
  directory = path.substr(0, cut);
  name = path.substr(cut + 1);
  return true;
}

// Whether this process may remove the lock file at path.
bool held_by_us(const std::string& path, const std::string& given) {
  if (library_profile().locks == LockForm::early_empty) {
    const auto mine = state().created.find(given);
    return mine != state().created.end() && identity_of(path) == mine->second.identity();
  }
  return pid_in_file(path) == lock_process_id();
}

bool remove_own(const std::string& path, const std::string& given) {
  return held_by_us(path, given) && ::unlink(path.c_str()) == 0;
}

void verbose_line(const std::string& text) {
  if (state().verbose) std::fputs(text.c_str(), stdout);
}

// Calls a wait callback at most once a second; the first call only notes
// the time. Returns true when the callback asks to stop.
struct CallbackPacer {
  LockCallback callback;
  void* value;
  bool started = false;
  std::int64_t last = 0;

  // With polls every 200 ms the callback is asked about once a second, starting a second after the
  // first poll. It receives the time waited in whole seconds.
  bool ask(const std::string& path, std::int64_t waited_ms) {
    if (!callback) return false;
    const std::int64_t t = now_ms();
    if (!started) {
      started = true;
      last = t;
      return false;
    }
    if (t - last < 1000) return false;
    last = t;
    return callback(value, path.c_str(), static_cast<int>(waited_ms / 1000)) != 0;
  }
  void finish(const std::string& path, int status) {
    // The final call passes the negated status in place of the seconds waited.
    if (callback) callback(value, path.c_str(), -status);
  }
};

std::time_t acquire_current(const std::string& path, int& status) {
  using namespace lock_result;
  status = acquired;
  std::time_t seen = modification_time(path);
  std::int64_t t0 = now_ms();
  std::int64_t t = t0;
  CallbackPacer pacer{state().callback, state().callback_value};
  for (;;) {
    const int r = lock_create(path);
    if (r >= 0) {
      if (const std::time_t mine = lock_verify(path, lock_process_id()); mine != 0) {
        seen = mine;
        break;
      }
      pause_ms(poll_ms);
      continue;
    }
    if (r != held_by_other) {
      status = failed;
      break;
    }
    if (file_exists(path)) {
      const std::time_t m = modification_time(path);
      if (seen == 0) seen = m;
      if (m == seen) {
        t = now_ms();
        if (t - t0 >= stale_ms) {
          verbose_line("TIME OUT [Lock " + path + "] (" + std::to_string(static_cast<long>(seen)) + " , " +
                       std::to_string(static_cast<long>(m)) + ")\n");
          if (::unlink(path.c_str()) == 0) {
            status = acquired_stale;
          } else if (file_exists(path)) {
            status = failed;
            break;
          }
        }
      } else {
        verbose_line("[Lock " + path + "] " + std::to_string(static_cast<long>(seen)) + " -> " +
                     std::to_string(static_cast<long>(m)) + "\n");
        seen = m;
        t0 = now_ms();
      }
    }
    if (pacer.ask(path, t - t0)) {
      status = stopped;
      break;
    }
    pause_ms(poll_ms);
  }
  pacer.finish(path, status);
  return seen;
}

// The earlier protocols: retry for periods of 10 seconds and remove the
// lock when its modification time did not change over a whole period.
std::time_t acquire_early(const std::string& path, int& status) {
  using namespace lock_result;
  status = acquired;
  std::time_t seen = modification_time(path);
  std::int64_t period_start = now_ms();
  // -1 means that the file was there at the last look, or that no look was taken yet.
  std::int64_t missing_since = -1;
  for (;;) {
    // No callback is asked in these protocols; the loop ends only by acquiring or failing.
    if (lock_create(path) >= 0) return modification_time(path);
    if (file_exists(path)) {
      missing_since = -1;
      // The time is compared only at the end of a period. A change starts a new period, no change
      // removes the lock.
      if (now_ms() - period_start >= stale_ms) {
        const std::time_t m = modification_time(path);
        if (m != seen) {
          seen = m;
          period_start = now_ms();
        } else if (::unlink(path.c_str()) == 0) {
          status = acquired_stale;
        } else if (file_exists(path)) {
          status = failed;
          return seen;
        }
      }
    } else if (missing_since < 0) {
      // The file can neither be created nor seen. That may be a release between the two calls, so
      // it counts as a failure only after more than 2 seconds.
      missing_since = now_ms();
    } else if (now_ms() - missing_since > missing_ms) {
      status = failed;
      return 0;
    }
    pause_ms(poll_ms);
  }
}

}  // namespace

unsigned long lock_process_id() { return static_cast<unsigned long>(::getpid()); }

int lock_create(const std::string& path) {
  const LockForm form = library_profile().locks;
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    bool written = true;
    if (form != LockForm::early_empty) {
      const std::string text = std::to_string(lock_process_id());
      const std::size_t size = text.size() + (form == LockForm::current ? 1 : 0);
      written = ::write(fd, text.c_str(), size) == static_cast<ssize_t>(size);
    }
    struct stat made{};
    const bool known = ::fstat(fd, &made) == 0;
    if (!written) {
      ::close(fd);
      ::unlink(path.c_str());
      return lock_result::cannot_create;
    }
    if (form == LockForm::early_empty && known)
      state().created[path] = OwnLock(FileIdentity{made.st_dev, made.st_ino}, fd);
    else
      ::close(fd);
    return 0;
  }
  if (form == LockForm::early_empty) {
    return errno == EEXIST ? lock_result::held_by_other : lock_result::cannot_create;
  }
  if (form == LockForm::current && errno != EEXIST) return lock_result::cannot_create;
  const unsigned long pid = pid_in_file(path);
  return pid != 0 && pid == lock_process_id() ? 0 : lock_result::held_by_other;
}

std::time_t lock_verify(const std::string& path, unsigned long pid) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    verbose_line("\nstat error : nomfic = " + path + "\n\n");
    return 0;
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    verbose_line("\nopen error : handle = " + std::to_string(fd) + " , nomfic = " + path + "\n\n");
    return 0;
  }
  int count = 0;
  std::string text;
  const unsigned long found = read_pid(fd, 256, &count, &text);
  ::close(fd);
  if (count <= 0) {
    verbose_line("\nread error : nblu = " + std::to_string(count) + "\n\n");
    return 0;
  }
  if (found != pid) {
    verbose_line("\nverif error : startpid = " + std::to_string(pid) + " , lockpid = " + text + "\n\n");
    return 0;
  }
  return st.st_mtime;
}

std::time_t lock_acquire(const std::string& path, int& status) {
  return library_profile().locks == LockForm::current ? acquire_current(path, status)
                                                      : acquire_early(path, status);
}

void lock_release(const std::string& path, int& status) {
  using namespace lock_result;
  status = released;
  if (!remove_own(path, path)) {
    std::string directory, name;
    // The bare file name in the current directory is tried only when the directory of the path
    // does not exist or is empty. With an existing directory the first answer stands.
    if (!split_path(path, directory, name) || (!directory.empty() && is_directory(directory))) {
      status = not_released;
    } else {
      // The name is what gets unlinked, but the original path is passed along because the created
      // set is keyed by it.
      status = remove_own(name, path) ? released : not_released;
    }
  }
  if (status == released) state().created.erase(path);
}

int lock_isheld(const std::string& path, std::time_t token) {
  const auto recent = [token](const std::string& file) {
    // With token 1000 a file time of 1005 still counts as held, 1006 does not. A token of 0, as a
    // failed acquisition can return, is not held.
    return token != 0 && modification_time(file) - token < held_seconds ? 1 : 0;
  };
  if (file_exists(path)) return recent(path);
  std::string directory, name;
  // The same fallback to the bare name as in lock_release, so both look at the same file.
  if (token != 0 && split_path(path, directory, name) &&
      (directory.empty() || !is_directory(directory)) && file_exists(name)) {
    return recent(name);
  }
  return 0;
}

void lock_waitgone(const std::string& path, int& status, int timeout_seconds) {
  using namespace lock_result;
  status = gone;
  // A negative timeout means 10 seconds; 0 removes the file on the first pass. The long long
  // factor keeps large timeouts from overflowing an int.
  const std::int64_t limit_ms = 1000LL * (timeout_seconds < 0 ? 10 : timeout_seconds);
  const std::int64_t t0 = now_ms();
  CallbackPacer pacer{state().wait_callback, state().wait_callback_value};
  while (file_exists(path)) {
    const std::int64_t waited = now_ms() - t0;
    if (waited >= limit_ms) {
      // At the limit the file is removed without asking whose it is.
      status = ::unlink(path.c_str()) == 0 ? removed_late : not_removable;
      break;
    }
    if (pacer.ask(path, waited)) {
      status = stopped;
      break;
    }
    pause_ms(poll_ms);
  }
  pacer.finish(path, status);
}

// A null callback switches the calls off. The value is handed back unchanged, so what it points to
// must live as long as the callback is set.
void lock_set_callback(LockCallback callback, void* value) {
  state().callback = callback;
  state().callback_value = value;
}

void lock_set_wait_callback(LockCallback callback, void* value) {
  state().wait_callback = callback;
  state().wait_callback_value = value;
}

void lock_set_verbose(int flag) { state().verbose = flag != 0; }

void set_lock_timing(const LockTiming& timing) { state().timing = timing; }

// Also restores the real clock and forgets the created set, so empty lock files still on disk no
// longer count as ours.
void reset_lock_files() { state() = LockState{}; }

}  // namespace services
