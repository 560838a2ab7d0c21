/*
 * Exercises the lock routines on real files in a scratch directory while time is simulated, so
 * waits of ten seconds and more finish at once. A guard object per case installs the protocol
 * under test and a clock that moves only when the routines pause, and a hook run after such a
 * pause plays the part of the other process. Tests then check the status, the file left on disk
 * and the simulated time spent. The last two tests fork a child, since taking a lock from another
 * process needs a second process id; the first of them also goes back to the real clock.
 */
#include "services/lock_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "services/library_profile.h"
#include "services/test_scratch_dir.h"

namespace {

namespace fs = std::filesystem;
namespace result = services::lock_result;
using services::LockForm;

const LockForm all_forms[] = {LockForm::current, LockForm::early_pid, LockForm::early_empty};
// Stands for the other process in hand-written lock files; the tests rely on it differing from the
// test's own process id.
constexpr unsigned long foreign_pid = 1;

// A clock that moves only when the lock routines pause; each pause can run
// a hook (touching the lock file like a live holder would).
struct FakeTiming {
  std::int64_t now = 1000000;
  std::function<void()> on_pause;
  // Copies now, so it has to stay declared after it: members are initialised in declaration order.
  std::int64_t start = now;

  // Simulated milliseconds since the guard was built, summed over all the calls a test makes;
  // 10000 is the 10-second limit.
  std::int64_t waited() const { return now - start; }
};

// Sets up one case and undoes it on leaving the scope. The timing functions capture this, so a
// guard must stay where it was built and must not be copied.
struct LockGuard {
  FakeTiming clock;
  fs::path dir;

  explicit LockGuard(LockForm form) {
    // The reset comes first because it restores the default timing; run after set_lock_timing it
    // would bring back the real clock.
    services::reset_lock_files();
    services::set_library_profile({.locks = form});
    services::set_lock_timing({[this] { return clock.now; },
                               [this](int ms) {
                                 // The clock moves before the hook runs, so a hook that reads
                                 // waited() sees the pause as already over.
                                 clock.now += ms;
                                 if (clock.on_pause) clock.on_pause();
                               }});
    // The process id keeps test programs running side by side apart, and the counter separates the
    // guards within one, as in locks_4321_0 and locks_4321_1.
    dir = fs::temp_directory_path() / ("locks_" + std::to_string(::getpid()) + "_" +
                                       std::to_string(counter++));
    fs::create_directories(dir);
  }
  ~LockGuard() {
    // Drops the functions that point into this guard before its clock goes away.
    services::reset_lock_files();
    services::reset_library_profile();
    fs::remove_all(dir);
  }
  std::string path(const char* name = "zone.lck") const { return (dir / name).string(); }
  static inline int counter = 0;
};

// Binary mode and a string built from iterators keep a zero byte in the result. A file that cannot
// be opened gives "", just like an empty one.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the text is on file before the
  // next line of a test runs. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// Sets one of the file's times and keeps the other at a fixed value, so
// that a test tells the two apart.
void set_times(const std::string& path, std::time_t access, std::time_t modification) {
  // utimensat takes the access time first and the modification time second.
  const timespec times[2] = {{access, 0}, {modification, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// With the access time at 4000, a routine that reported it in place of the modification time would
// show up in the expected texts.
void set_mtime(const std::string& path, std::time_t seconds) { set_times(path, 4000, seconds); }

// Whole seconds, or 0 when there is no file.
std::time_t mtime(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

std::string own_pid_text() { return std::to_string(services::lock_process_id()); }

TEST(LockFiles, AcquireCreatesTheLockAtOnceInTheFormOfTheProtocol) {
  const struct {
    LockForm form;
    // The current protocol ends the number with a zero byte. It is added as a string of length 1
    // because the literal "\0" would convert to an empty string.
    std::string content;
  } cases[] = {{LockForm::current, own_pid_text() + std::string(1, '\0')},
               {LockForm::early_pid, own_pid_text()},
               {LockForm::early_empty, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    LockGuard guard(c.form);
    int status = -1;
    const std::time_t token = services::lock_acquire(guard.path(), status);
    EXPECT_EQ(status, result::acquired);
    EXPECT_EQ(token, mtime(guard.path()));
    EXPECT_EQ(contents(guard.path()), c.content);
    // No simulated time means that a free lock is taken without a single pause that moves the
    // clock.
    EXPECT_EQ(guard.clock.waited(), 0);
  }
}

TEST(LockFiles, LockHoldingOwnProcessIdIsTakenOverAtOnce) {
  // The early_empty form is left out because its files carry no process id by which a lock could
  // be recognised as one's own.
  for (const LockForm form : {LockForm::current, LockForm::early_pid}) {
    LockGuard guard(form);
    write_file(guard.path(), own_pid_text());
    // Both failure results are negative, so any value from 0 up counts as success. The
    // lock_acquire below then meets a lock that is already ours.
    EXPECT_GE(services::lock_create(guard.path()), 0);
    int status = -1;
    services::lock_acquire(guard.path(), status);
    EXPECT_EQ(status, result::acquired);
    EXPECT_EQ(guard.clock.waited(), 0);
  }
}

TEST(LockFiles, ForeignLockLeftUnchangedIsRemovedAfterTenSeconds) {
  for (const LockForm form : all_forms) {
    SCOPED_TRACE(static_cast<int>(form));
    LockGuard guard(form);
    write_file(guard.path(), std::to_string(foreign_pid));
    // A single lock_create only reports the holder; the waiting and the removal belong to
    // lock_acquire.
    EXPECT_EQ(services::lock_create(guard.path()), result::held_by_other);
    int status = -1;
    services::lock_acquire(guard.path(), status);
    EXPECT_EQ(status, result::acquired_stale);
    EXPECT_GE(guard.clock.waited(), 10000);
    EXPECT_LT(guard.clock.waited(), 11000);
    if (form != LockForm::early_empty) {
      // rfind with position 0 is a prefix test: it gives 0 only if the content starts with our id.
      // That accepts the id with or without the zero byte after it.
      EXPECT_EQ(contents(guard.path()).rfind(own_pid_text(), 0), 0u);
    }
  }
}

// Only the modification time shows a live holder: a lock that is merely
// read (its access time changing) is left behind all the same.
TEST(LockFiles, LockKeptTouchedByItsHolderIsWaitedFor) {
  for (const bool modified : {true, false}) {
    for (const LockForm form : all_forms) {
      // The added 10 tells the access-time pass from the modification-time pass in a failure
      // message.
      SCOPED_TRACE(static_cast<int>(form) + (modified ? 0 : 10));
      LockGuard guard(form);
      const std::string lock = guard.path();
      write_file(lock, std::to_string(foreign_pid));
      set_times(lock, 5000, 5000);
      // The holder touches its lock every second for 30 seconds, then dies.
      guard.clock.on_pause = [&] {
        // Acts only when a pause ends on a whole second. At 7000 ms the new time is 5007; the last
        // touch, at 30000 ms, sets 5030.
        if (guard.clock.waited() <= 30000 && guard.clock.waited() % 1000 == 0) {
          const std::time_t now = 5000 + guard.clock.waited() / 1000;
          set_times(lock, modified ? 5000 : now, modified ? now : 5000);
        }
      };
      int status = -1;
      services::lock_acquire(lock, status);
      EXPECT_EQ(status, result::acquired_stale);
      // The last change comes at 30 s and must be followed by 10 unchanged seconds, hence at least
      // 40000. When only the access time moves, the limit runs from the start and 10000 is enough.
      EXPECT_GE(guard.clock.waited(), modified ? 40000 : 10000);
      EXPECT_LT(guard.clock.waited(), modified ? 52000 : 11000);
    }
  }
}

TEST(LockFiles, LockThatCannotBeCreatedFails) {
  for (const LockForm form : all_forms) {
    SCOPED_TRACE(static_cast<int>(form));
    LockGuard guard(form);
    int status = -1;
    // The directory "missing" does not exist, so creation fails for a reason other than a holder,
    // and the token returned is 0.
    EXPECT_EQ(services::lock_acquire(guard.path("missing/zone.lck"), status), 0);
    EXPECT_EQ(status, result::failed);
    // The earlier protocols give the file two seconds to appear.
    if (form == LockForm::current) {
      EXPECT_EQ(guard.clock.waited(), 0);
    } else {
      EXPECT_GT(guard.clock.waited(), 2000);
    }
  }
}

// A left-behind lock that cannot be removed (here a directory in its
// place) ends the wait with a failure once the 10 seconds are over.
TEST(LockFiles, LeftBehindLockThatCannotBeRemovedFails) {
  for (const LockForm form : all_forms) {
    SCOPED_TRACE(static_cast<int>(form));
    LockGuard guard(form);
    // The inner directory keeps the outer one from being removed even by a call that deletes empty
    // directories.
    fs::create_directories(guard.path() + "/in_the_way");
    int status = -1;
    services::lock_acquire(guard.path(), status);
    EXPECT_EQ(status, result::failed);
    EXPECT_GE(guard.clock.waited(), 10000);
    EXPECT_LT(guard.clock.waited(), 11000);
    EXPECT_TRUE(fs::is_directory(guard.path()));
  }
}

// State shared between a test and its callback. stop_after counts calls, not seconds, and its
// default is far above the number of calls a 10-second wait makes. remove_on_stop names a file to
// delete at the moment of stopping; empty means none.
struct CallbackLog {
  std::vector<int> seconds;
  int stop_after = 1000;
  std::string remove_on_stop;
};

int record_call(void* value, const char*, int seconds) {
  auto& log = *static_cast<CallbackLog*>(value);
  log.seconds.push_back(seconds);
  // The closing call passes minus the status, so a negative value is logged but never answered
  // with a stop.
  if (seconds >= 0 && static_cast<int>(log.seconds.size()) >= log.stop_after) {
    // The file goes before the 1 is returned, so the lock is already free when the waiting routine
    // learns that it must stop.
    if (!log.remove_on_stop.empty()) ::unlink(log.remove_on_stop.c_str());
    return 1;
  }
  return 0;
}

TEST(LockFiles, CallbackIsAskedOnceASecondAndToldTheFinalStatus) {
  LockGuard guard(LockForm::current);
  write_file(guard.path(), std::to_string(foreign_pid));
  CallbackLog log;
  services::lock_set_callback(record_call, &log);
  int status = -1;
  services::lock_acquire(guard.path(), status);
  EXPECT_EQ(status, result::acquired_stale);
  // Leaves room for polling that does not fall exactly on the seconds: about one call a second
  // over 10 seconds, then the closing one.
  ASSERT_GE(log.seconds.size(), 9u);
  EXPECT_EQ(log.seconds.front(), 1);
  // acquired_stale is 1, so the closing call passes -1.
  EXPECT_EQ(log.seconds.back(), -result::acquired_stale);
}

TEST(LockFiles, StoppedWaitDoesNotTakeTheLockAfterwards) {
  LockGuard guard(LockForm::current);
  write_file(guard.path(), std::to_string(foreign_pid));
  // The holder lets go just as the callback stops the wait: the lock must
  // stay free, since the caller is told it did not get it.
  CallbackLog log{.seconds = {}, .stop_after = 2, .remove_on_stop = guard.path()};
  services::lock_set_callback(record_call, &log);
  int status = -1;
  services::lock_acquire(guard.path(), status);
  EXPECT_EQ(status, result::stopped);
  // One more attempt after the stop would have found the path free and created the file again.
  EXPECT_FALSE(fs::exists(guard.path()));
  EXPECT_EQ(log.seconds.back(), -result::stopped);
}

TEST(LockFiles, IsHeldWithinSixSecondsOfTheToken) {
  LockGuard guard(LockForm::current);
  int status = -1;
  const std::time_t token = services::lock_acquire(guard.path(), status);
  EXPECT_EQ(services::lock_isheld(guard.path(), token), 1);
  // Token 0 is what a failed lock_acquire returns; the file's present-day time lies far more than
  // 6 seconds after it.
  EXPECT_EQ(services::lock_isheld(guard.path(), 0), 0);
  // The file's time is compared with the token, not with the clock: a difference of 5 still counts
  // as held, 6 no longer does.
  set_mtime(guard.path(), token + 5);
  EXPECT_EQ(services::lock_isheld(guard.path(), token), 1);
  set_mtime(guard.path(), token + 6);
  EXPECT_EQ(services::lock_isheld(guard.path(), token), 0);
  ::unlink(guard.path().c_str());
  EXPECT_EQ(services::lock_isheld(guard.path(), token), 0);
}

TEST(LockFiles, ReleaseRemovesOnlyOwnLock) {
  for (const LockForm form : all_forms) {
    SCOPED_TRACE(static_cast<int>(form));
    LockGuard guard(form);
    int status = -1;
    services::lock_acquire(guard.path(), status);
    services::lock_release(guard.path(), status);
    EXPECT_EQ(status, result::released);
    EXPECT_FALSE(fs::exists(guard.path()));

    // The file is already gone, so a second release has nothing to remove and must say so.
    services::lock_release(guard.path(), status);
    EXPECT_EQ(status, result::not_released);

    // For early_empty the other process's file looks exactly like our own would, so content cannot
    // settle ownership; the release has to know that it no longer holds this lock.
    write_file(guard.path(), form == LockForm::early_empty ? "" : std::to_string(foreign_pid));
    services::lock_release(guard.path(), status);
    EXPECT_EQ(status, result::not_released);
    EXPECT_TRUE(fs::exists(guard.path()));
  }
}

TEST(LockFiles, WaitGoneRemovesTheFileAfterTheTimeOut) {
  LockGuard guard(LockForm::current);
  int status = -1;
  // With no file present the status is gone, whatever the time-out.
  services::lock_waitgone(guard.path(), status, 3);
  EXPECT_EQ(status, result::gone);
  // The content is no process id: lock_waitgone removes the file after the time-out without regard
  // to an owner.
  write_file(guard.path(), "x");
  services::lock_waitgone(guard.path(), status, -1);
  EXPECT_EQ(status, result::removed_late);
  EXPECT_FALSE(fs::exists(guard.path()));
  EXPECT_GE(guard.clock.waited(), 10000);
}

TEST(LockFiles, VerboseReportsTheTimeOut) {
  LockGuard guard(LockForm::current);
  write_file(guard.path(), std::to_string(foreign_pid));
  // Both numbers in the expected text are this modification time, which did not change during the
  // wait.
  set_mtime(guard.path(), 777);
  services::lock_set_verbose(1);
  testing::internal::CaptureStdout();
  int status = -1;
  services::lock_acquire(guard.path(), status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TIME OUT [Lock " + guard.path() + "] (777 , 777)\n");
}

TEST(LockFiles, VerboseTextsOfTheVerification) {
  LockGuard guard(LockForm::current);
  const std::string lock = guard.path();
  const unsigned long own = services::lock_process_id();
  // One case for each step at which the check can fail: finding the file, reading it, comparing
  // the ids.
  const struct {
    const char* what;
    const char* content;  // none: no file
    std::string text;
  } cases[] = {
      {"no file", nullptr, "\nstat error : nomfic = " + lock + "\n\n"},
      {"empty file", "", "\nread error : nblu = 0\n\n"},
      {"another process", "1", "\nverif error : startpid = " + std::to_string(own) +
                                   " , lockpid = 1\n\n"},
  };
  services::lock_set_verbose(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(lock.c_str());
    // A null content leaves the path without a file, while "" creates an empty one; the first must
    // give the stat error and the second the read error.
    if (c.content) write_file(lock, c.content);
    testing::internal::CaptureStdout();
    EXPECT_EQ(services::lock_verify(lock, own), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
  }
}

// A lock of a zone of 700 characters is named whole in the texts.
TEST(LockFiles, VerboseTextsNameALockOfAnyLength) {
  LockGuard guard(LockForm::current);
  const std::string lock = services::testing_support::make_long_directory(guard.path() + ".d", 700) + "/zone.lck";
  write_file(lock, std::to_string(foreign_pid));
  set_mtime(lock, 777);
  services::lock_set_verbose(1);
  testing::internal::CaptureStdout();
  int status = -1;
  services::lock_acquire(lock, status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TIME OUT [Lock " + lock + "] (777 , 777)\n");
  ::unlink(lock.c_str());
  // lock_acquire left our own lock at the path. It is deleted first so that lock_verify fails on
  // the missing file and names the path in its other text.
  testing::internal::CaptureStdout();
  EXPECT_EQ(services::lock_verify(lock, services::lock_process_id()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nstat error : nomfic = " + lock + "\n\n");
  fs::remove_all(guard.path() + ".d");
}

TEST(LockFiles, VerboseReportsAChangedLock) {
  LockGuard guard(LockForm::current);
  const std::string lock = guard.path();
  write_file(lock, std::to_string(foreign_pid));
  set_mtime(lock, 5000);
  guard.clock.on_pause = [&] {
    // Changes the file once, when a pause ends at exactly 1000 ms. The text must then show one
    // change, and the time-out must carry the new value 5001 twice.
    if (guard.clock.waited() == 1000) set_mtime(lock, 5001);
  };
  services::lock_set_verbose(1);
  testing::internal::CaptureStdout();
  int status = -1;
  services::lock_acquire(lock, status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Lock " + lock + "] 5000 -> 5001\nTIME OUT [Lock " + lock + "] (5001 , 5001)\n");
}

// Two real processes: the child waits while the parent holds the lock and
// gets it once the parent lets go.
TEST(LockFiles, SecondProcessWaitsForTheHolder) {
  LockGuard guard(LockForm::current);
  // Gives up the simulated clock, which would be copied by fork and could not make the child
  // really wait. The guard still provides the directory.
  services::reset_lock_files();  // real clock and pauses
  int status = -1;
  services::lock_acquire(guard.path(), status);
  ASSERT_EQ(status, result::acquired);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code and leaves with _exit, which skips the guard's
  // destructor; that would delete the directory the parent is still using.
  if (child == 0) {
    // The byte is sent only after the attempt, and the parent releases only after reading it, so
    // the attempt surely meets a held lock.
    const char held = services::lock_create(guard.path()) == result::held_by_other ? 'h' : 'x';
    (void)!::write(pipe_fds[1], &held, 1);
    int acquired = -1;
    services::lock_acquire(guard.path(), acquired);
    const bool mine = contents(guard.path()).rfind(std::to_string(::getpid()), 0) == 0;
    int released = -1;
    services::lock_release(guard.path(), released);
    ::_exit(acquired == result::acquired && mine && released == result::released ? 0 : 1);
  }
  char held = 0;
  ASSERT_EQ(::read(pipe_fds[0], &held, 1), 1);
  EXPECT_EQ(held, 'h');
  // Hold the lock over more than one poll of the child.
  const timespec hold{0, 500000000L};
  ::nanosleep(&hold, nullptr);
  // After half a second of polling by the child the file must still carry the parent's id.
  EXPECT_EQ(contents(guard.path()).rfind(own_pid_text(), 0), 0u);
  services::lock_release(guard.path(), status);
  EXPECT_EQ(status, result::released);
  int wait_status = 0;
  ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
  EXPECT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Another process found our lock left behind, removed it and took its own
// at the same path: our release must leave theirs. Whether the new lock
// gets an inode of its own (the test keeps a descriptor of ours open) or,
// as between programs, the inode that ours just freed (on most file
// systems the next file made in the directory gets it).
TEST(LockFiles, ReleaseLeavesTheLockAnotherProcessTookSince) {
  for (const bool ours_kept_open : {true, false}) {
    SCOPED_TRACE(ours_kept_open ? "a new inode" : "the inode of ours");
    // This form writes no process id, so the old and the new lock have the same empty content.
    LockGuard guard(LockForm::early_empty);
    int status = -1;
    services::lock_acquire(guard.path(), status);
    ASSERT_EQ(status, result::acquired);
    // An open descriptor keeps the deleted file's inode in use, so the new file cannot be given
    // the same number. Without it the number is free for reuse.
    const int kept = ours_kept_open ? ::open(guard.path().c_str(), O_RDONLY) : -1;
    if (ours_kept_open) {
      ASSERT_GE(kept, 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Deletes the file directly, as a waiter that found it left behind would, then takes the
      // lock under the child's own process id.
      const bool taken = ::unlink(guard.path().c_str()) == 0 && services::lock_create(guard.path()) == 0;
      ::_exit(taken ? 0 : 1);
    }
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    services::lock_release(guard.path(), status);
    // Closed only after the release, so that the old inode stays occupied while the release
    // decides whose lock it sees.
    if (kept >= 0) ::close(kept);
    EXPECT_EQ(status, result::not_released);
    EXPECT_TRUE(fs::exists(guard.path()));
  }
}

}  // namespace
