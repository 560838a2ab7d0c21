// Test support: a scratch work zone (TSLZONE pointing at it) with every
// table of the data-base layers reset before and after.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/test_images.h"
#include "records/tool_journal.h"
#include "records/zone_base.h"
#include "records/zone_images.h"
#include "services/library_profile.h"
#include "services/lock_files.h"

namespace records::testing {

struct ZoneScratch {
  Scratch scratch;
  std::string saved;
  bool had_saved = false;

  ZoneScratch() {
    if (const char* v = std::getenv("TSLZONE")) {
      saved = v;
      had_saved = true;
    }
    ::setenv("TSLZONE", scratch.dir.c_str(), 1);
    reset_all();
  }
  ~ZoneScratch() {
    reset_all();
    if (had_saved) ::setenv("TSLZONE", saved.c_str(), 1);
    else ::unsetenv("TSLZONE");
  }
  static void reset_all() {
    reset_zone_base();
    reset_tool_journal();
    services::reset_lock_files();
    services::reset_library_profile();
  }
  std::string path(const char* name) const { return scratch.path(name); }
  bool exists(const char* name) const { return std::filesystem::exists(scratch.dir / name); }
};

// A text read back from a caller's buffer, up to its zero byte.
inline std::string c_text(const std::vector<char>& buffer) {
  return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
}

}  // namespace records::testing
