// The two catalogues the library keeps beside the catalogue of variables:
// keyed parameters (its section "OLBRIX files names" can override the name
// patterns of file kinds) and numbered messages. Each is absent until it is
// loaded and stays until it is unloaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/catalogue.h"

namespace services {

// Merges the file name from each directory of list (the last directory
// first) into the keyed-parameter catalogue. An empty name does nothing;
// 0, or -1 when list or name cannot be expanded.
int params_load(std::string_view name, std::string_view list);

// Merges directory "/" name, resolved as a name, into the message
// catalogue; 0, or -1 when the two are too long together, the name does
// not resolve or no catalogue results.
int msgs_load(std::string_view name, std::string_view directory);

// cat_value of key in the named section of the keyed-parameter catalogue;
// nothing when the catalogue, the section or the key is absent.
std::optional<std::string> params_get(std::string_view section, std::string_view key);

// message_get of entry k of the named section of the message catalogue.
std::optional<std::string> msgs_get(std::string_view section, int k);

// Free a catalogue and forget it (env_unload, for the catalogue of
// variables, is in environment.h).
void params_unload();
void msgs_unload();

Catalogue* params_catalogue();  // nothing before params_load
Catalogue* msgs_catalogue();    // nothing before msgs_load

void reset_library_catalogues();  // for tests: both absent

}  // namespace services
