// Writing a catalogue back to a file: "[name]" lines followed by the
// entry texts, one a line, with every "+" reference written back as the
// single "+" it was read from. The file is first written beside its target
// as "messages.tmp" and then takes the target's place, so that a failed
// write leaves the old file as it was.
#pragma once

#include <string_view>

#include "services/catalogue.h"

namespace services {

// Rewrites the file at path with the entries that belong to it: the
// storable, not deleted entries the program set, and of every entry read
// from a file its newest version, not deleted, that came from path.
// Comments, conditions and lines before the first section are lost. The
// entries written then belong to the new file. 0, or -1 without catalogue
// or when the file could not be written; a temporary file that cannot be
// created is fatal.
int cat_store(Catalogue* cat, std::string_view path);

// Writes every section, with its "[name]" line, and every current entry.
int cat_store_all(Catalogue* cat, std::string_view path);

}  // namespace services
