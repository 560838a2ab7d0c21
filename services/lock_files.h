// Lock files: the one exclusion between the processes that share a work
// zone. A process reserves a data file by creating "<name>.lck" beside it
// exclusively; the file names its owner's process id. A waiter polls, and a
// lock whose modification time stays unchanged for 10 seconds counts as left
// behind by a dead process and is removed. The library profile selects the
// protocol (current, or one of the two earlier ones).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace services {

// Result values of the lock routines (not status codes).
namespace lock_result {
inline constexpr int held_by_other = -1;   // lock_create: another process holds it
inline constexpr int cannot_create = -2;   // lock_create: creation failed otherwise

inline constexpr int acquired = 0;         // lock_acquire status
inline constexpr int acquired_stale = 1;   // acquired after removing a left-behind lock
inline constexpr int failed = 2;
inline constexpr int stopped = 3;          // the callback stopped the wait

inline constexpr int gone = 0;             // lock_waitgone status
inline constexpr int removed_late = 1;     // removed after the time-out
inline constexpr int not_removable = 2;

inline constexpr int released = 1;         // lock_release status
inline constexpr int not_released = 2;
}  // namespace lock_result

// Called while waiting with (its value, the lock path, seconds waited, or
// minus the final status once at the end); non-zero stops the wait.
using LockCallback = int (*)(void* value, const char* path, int seconds);

int lock_create(const std::string& path);
// The lock file's modification time when it holds process id pid, else 0.
std::time_t lock_verify(const std::string& path, unsigned long pid);
// Waits for the lock and takes it; returns the lock token.
std::time_t lock_acquire(const std::string& path, int& status);
// Removes the lock, but only one that this process holds.
void lock_release(const std::string& path, int& status);
// 1 while the lock file is there and changed less than 6 s after token.
int lock_isheld(const std::string& path, std::time_t token);
// Waits until the file is gone; a negative time-out means 10 seconds.
void lock_waitgone(const std::string& path, int& status, int timeout_seconds);

void lock_set_callback(LockCallback callback, void* value);
void lock_set_wait_callback(LockCallback callback, void* value);
void lock_set_verbose(int flag);

// The clock and the pause of the polling loops; tests replace them so that
// waits take no real time.
struct LockTiming {
  std::function<std::int64_t()> now_ms;
  std::function<void(int ms)> sleep_ms;
};
void set_lock_timing(const LockTiming& timing);
unsigned long lock_process_id();  // the id written into lock files

// For tests: default timing, no callbacks, verbose off, no remembered locks.
void reset_lock_files();

}  // namespace services
