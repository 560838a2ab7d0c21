// What a variable or a path list is worth: the process environment first,
// then the catalogue of variables (the base environ.cfg under TSLHOME
// merged with the environ.cfg of each directory of the path list ENV),
// loaded on the first lookup that the environment cannot answer. TMP is
// the zone's temporary directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/catalogue.h"

namespace services {

// The value without trailing blanks, or nothing when undefined.
std::optional<std::string> env_get(std::string_view name);

// Path list X: the process variable XPATH, else key X of section "path".
std::optional<std::string> env_path(std::string_view name);

// Loads the catalogue of variables; later calls do nothing.
void env_load();

// Where a value came from, for the trace of the expansion: "from
// environment", "from environment variable TSLTMPDIR", "set by program"
// or "from '<file>' line <n>"; empty when the name is undefined.
std::string env_origin(std::string_view name);
// "from environment 'XPATH'" or the origin of the catalogue entry.
std::string path_origin(std::string_view name);

// The catalogue of variables; nothing before it is loaded.
Catalogue* environment_catalogue();

// Frees the catalogue of variables and forgets it: the next lookup that
// the process environment cannot answer loads it again.
void env_unload();

// For tests: forgets the catalogue and the temporary directory.
void reset_environment();

}  // namespace services
