// The library profile: which earlier form of a library routine the running
// program uses. Each program's main sets it once, before its first library
// call; a routine reads the field at the one place where its forms differ.
#pragma once

namespace services {

// How Wmalloc reports a refused allocation.
enum class AllocFailureText {
  with_size,     // "... %d bytes"
  without_size,  // the text alone
};

// Which wildcard matcher the directory listing uses.
enum class WildcardForm {
  current,
  early,
};

// Which lock-file protocol the lock routines follow.
enum class LockForm {
  current,      // levelorder, levelcorners: pid and a zero byte, 200 ms polls, callbacks
  early_pid,    // levelpath, levelslice: pid without the zero byte, 10-second periods
  early_empty,  // levelchain, upfinish: an empty lock file, 10-second periods
};

struct LibraryProfile {
  AllocFailureText alloc_failure_text = AllocFailureText::with_size;
  WildcardForm wildcard = WildcardForm::current;
  LockForm locks = LockForm::current;
};

const LibraryProfile& library_profile();
void set_library_profile(const LibraryProfile& profile);
void reset_library_profile();  // for tests: the default profile

}  // namespace services
