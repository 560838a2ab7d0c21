// The in-memory catalogue: named sections of "key = value" entries, with
// the file and line each entry came from. Replacing an entry keeps the old
// version, so a value may refer to the one it replaced: a single "+" in a
// new value is stored as the reference "+(%08X)" to that version.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

inline constexpr int set_by_program = -1;  // file of an entry the program set

struct CatalogueEntry {
  int file = set_by_program;  // index into Catalogue::files
  int previous = -1;          // the version this one replaced; -1: none
  int line = 0;
  bool storable = true;
  bool deleted = false;
  std::string text;  // a key, "=" and a value (or any line of a new catalogue)
};

struct CatalogueSection {
  std::string name;          // at most 31 characters
  std::vector<int> entries;  // current version of each entry, in order of insertion
};

struct Catalogue {
  std::vector<std::string> files;        // path of every file loaded
  std::vector<CatalogueEntry> entries;   // every version ever stored
  std::vector<CatalogueSection> sections;
};

using CataloguePtr = std::unique_ptr<Catalogue>;

inline constexpr std::size_t section_name_limit = 31;

CataloguePtr catalogue_new();
int cat_free(CataloguePtr& cat);  // 0

// Sections. add_section always adds (the name cut to 31 characters);
// get_section adds only when missing; find_section gives -1 when missing.
int add_section(Catalogue& cat, std::string_view name);
int get_section(Catalogue& cat, std::string_view name);
int find_section(const Catalogue* cat, std::string_view name);
std::optional<std::string> section_name(const Catalogue& cat, int index);

// Remembers the path of a loaded file; the result is the file of its entries.
int store_file(Catalogue& cat, std::string_view path);

// Entries: 0, or -1 for a section or entry index out of range (set_parameter
// also for a text without "=").
int append_entry(Catalogue& cat, int section, std::string_view text, int file, int line);
int replace_entry(Catalogue& cat, int section, int k, std::string_view text, int file, int line);
int set_parameter(Catalogue& cat, int section, std::string_view text, int file, int line);
int cat_set(Catalogue& cat, int section, std::string_view text);

// "set by program" or "from '<path>' line <n>"; -1 (out empty) for an
// entry that does not exist.
int entry_origin(std::string& out, const Catalogue& cat, int entry);

// The key of an entry text: the text before "=" without its blanks.
std::optional<std::string_view> entry_key(std::string_view text);

struct CatalogueValue {
  std::string text;
  int entry;     // the entry that holds the key
  bool rebuilt;  // "+" references or "++" were resolved
};

// The most characters a value rebuilt from "+" references may have.
inline constexpr std::size_t catalogue_value_limit = 4096;

// The value of the first entry of key in the section, deleted entries
// passed over, with its "+" references resolved. A value that would grow
// beyond the limit is reported as an error and gives nothing.
std::optional<CatalogueValue> cat_lookup(const Catalogue& cat, int section, std::string_view key);
std::optional<std::string> cat_value(const Catalogue& cat, int section, std::string_view key);

// Numbered messages: entry k (from 0) of a section, in order of insertion.
// message_get gives the text of entry k, the empty text when it is deleted,
// nothing when the section or k is out of range. message_set appends at
// k = n (n entries), replaces entry k below n (the old text kept as its
// previous version, the text stored as it stands) and first fills the gap
// with "undefined message" entries beyond n; 0, or -1 for a bad section or
// a negative k.
std::optional<std::string> message_get(const Catalogue& cat, int section, int k);
int message_set(Catalogue& cat, int section, int k, std::string_view text);

int cat_add_section(Catalogue& cat, std::string_view name);  // add_section

// Marks deleted the first entry whose key is that of text (the text before
// "=", or the whole text without trailing blanks when it has none), with
// every earlier version of it. 0, -1 (bad section) or -2 (no such key).
int cat_delete(Catalogue& cat, int section, std::string_view text);

// The storable flag given to new entries; returns the former state.
int cat_storable(int flag);
void reset_cat_storable();  // for tests: on

}  // namespace services
