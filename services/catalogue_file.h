// The reader of catalogue files (environ.cfg and the like): "[name]"
// starts a section, "key = value" lines are its entries, "#" starts a
// comment ("##" is one "#"), "/if NAME", "/if NAME == value",
// "/if NAME != value", "/else" and "/endif" select lines (seven levels at
// most), and a single "+" in a value stands for the key's previous value.
// Syntax errors are fatal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/catalogue.h"

namespace services {

// How the conditions of a file learn the value of a variable.
using VariableLookup = std::function<std::optional<std::string>(std::string_view)>;

enum class FileLoad { loaded, missing };

// Reads the file into cat. A fresh catalogue gets every section line as a
// new section and every entry appended; otherwise sections are found or
// added and entries replace those of the same key.
FileLoad read_catalogue_file(Catalogue& cat, bool fresh, const std::string& path, const VariableLookup& lookup);

// The catalogue with the file merged in (a new one when cat is nothing);
// a missing file gives cat as it was. Conditions use env_get.
CataloguePtr load_messages(CataloguePtr cat, const std::string& path);

// Merges name from each directory of list, the last directory first; an
// empty catalogue when none of the files exists.
CataloguePtr load_from_dirs(CataloguePtr cat, std::string_view list, std::string_view name);

}  // namespace services
