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

// How the loading of the configuration files is announced in the trace.
enum class EnvironmentTraceText {
  current,  // "LOADING ENVIRONMENT FILES ...."
  early,    // "LOADING ENVIRONNMENT FILES ...."
};

struct LibraryProfile {
  AllocFailureText alloc_failure_text = AllocFailureText::with_size;
  WildcardForm wildcard = WildcardForm::current;
  // A backslash followed by n in a catalogue line becomes a line feed; the
  // early reader keeps both characters.
  bool catalogue_newline_escape = true;
  EnvironmentTraceText environment_trace = EnvironmentTraceText::current;
  // Size of the buffer in which file_delete_f expands its name.
  int file_delete_buffer = 383;
};

const LibraryProfile& library_profile();
void set_library_profile(const LibraryProfile& profile);
void reset_library_profile();  // for tests: the default profile

}  // namespace services
