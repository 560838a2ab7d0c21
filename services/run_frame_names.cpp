#include "services/run_frame_names.h"

#include <unistd.h>

#include <cstdlib>

#include "services/file_units.h"
#include "services/status.h"
#include "services/text_helpers.h"

namespace services::run_frame_names {
namespace {

// Until the name expansion of the library stands, only a leading "$TMP"
// is expanded, to the temporary directory the environment names.
std::string expanded(std::string_view name) {
  name = name.substr(0, static_cast<std::size_t>(lentrm(name)));
  constexpr std::string_view tmp = "$TMP";
  if (name.substr(0, tmp.size()) != tmp) return std::string(name);
  const char* directory = std::getenv("TSLTMPDIR");
  return std::string(directory != nullptr ? directory : "") + std::string(name.substr(tmp.size()));
}

}  // namespace

int resolve(std::string_view name, std::string& path) {
  path = expanded(name);
  if (path.size() >= path_size) {
    path.resize(path_size);
    return status::too_long;
  }
  return inquire_exists(path) ? status::ok : status::missing;
}

int remove(std::string_view name) {
  const std::string path = expanded(name);
  return ::unlink(path.c_str()) == 0 ? status::ok : status::missing;
}

}  // namespace services::run_frame_names
