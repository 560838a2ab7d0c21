#include "services/temp_directory.h"

#include <cstdlib>

#include "services/directories.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/name_text.h"
#include "services/status.h"
#include "services/zone_counter.h"

namespace services {
namespace {

// Set as soon as the expansion succeeds, even if making the directory then fails; until the reset
// the zone's number is not asked for again.
std::optional<std::string> known_directory;

const std::string& existing(const std::string& directory) {
  if (!is_dir(directory) && make_dirs(directory) != 0)
    lib_fatal("Could not create temporary directory '" + directory + "'");
  return directory;
}

}  // namespace

std::optional<std::string> fixed_temp_directory() {
  const char* fixed = std::getenv("TSLTMPDIR");
  if (fixed == nullptr || trimmed(fixed).empty()) return std::nullopt;
  return std::string(fixed);
}

std::optional<std::string> temp_directory() {
  if (auto fixed = fixed_temp_directory()) return fixed;
  if (known_directory) return existing(*known_directory);
  std::string directory = "$TSLTMP/" + zone_number();
  if (expand_path(directory, any_length) != status::ok) return std::nullopt;
  known_directory = std::string(trimmed(directory));
  return existing(*known_directory);
}

void reset_temp_directory() { known_directory.reset(); }

}  // namespace services
