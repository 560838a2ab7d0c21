/*
 * Keeps the texts of a catalogue in one growing list, while the sections hold indices into it. A
 * replacement appends a new version that points back to the old one and redirects the section's
 * slot to it, so an index once given out stays good. A single "+" becomes a reference when a
 * version is stored but is followed only at lookup, where the chain of versions is read into one
 * bounded string. Deleting sets a flag and leaves the slot in place. Whether new entries are
 * storable is one setting for the whole process, not one per catalogue.
 */
#include "services/catalogue.h"

#include <cstdio>

#include "services/message_handlers.h"

namespace services {
namespace {

// Copied into an entry when new_entry makes it, so a change reaches later entries only, in
// whichever catalogue they are stored.
bool storable_flag = true;

bool valid_section(const Catalogue& cat, int section) {
  return section >= 0 && static_cast<std::size_t>(section) < cat.sections.size();
}

// An index of -1 fails here, which is what ends the walk along `previous` in cat_delete at the
// oldest version.
bool valid_entry(const Catalogue& cat, int entry) {
  return entry >= 0 && static_cast<std::size_t>(entry) < cat.entries.size();
}

// Blanks are spaces and tabs only. The result is a view into text and lives no longer than the
// string behind it.
std::string_view skip_blanks(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view drop_trailing_blanks(std::string_view text) {
  const auto end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The value of an entry text: after "=" and the blanks behind it.
std::string_view entry_value(std::string_view text) {
  const auto equals = text.find('=');
  // Blanks at the end of the value are kept: "A = x " gives "x ".
  return equals == std::string_view::npos ? std::string_view{} : skip_blanks(text.substr(equals + 1));
}

std::string reference_text(int entry) {
  char buffer[16];
  // Entry 26 gives "+(0000001A)". The fixed eight digits matter: parse_reference expects them, and
  // resolve_value steps over exactly 11 characters. With the closing zero that is 12 of the 16
  // bytes.
  std::snprintf(buffer, sizeof buffer, "+(%08X)", static_cast<unsigned>(entry));
  return buffer;
}

// Each single "+" of the value becomes a reference to the replaced version;
// "++" stays, to be read as one "+". The key is left alone, so that the new
// version keeps the key it replaces.
std::string with_references(std::string_view text, int previous) {
  const auto equals = text.find('=');
  // Without "=" the position is npos, and npos + 1 wraps to 0: the prefix is empty and the whole
  // text is scanned for "+".
  std::string out(text.substr(0, equals + 1));
  for (std::size_t i = equals + 1; i < text.size(); ++i) {
    if (text[i] != '+') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '+') {
      out += "++";
      // Steps over the second "+" so that it is not taken for a single one. "+++" over entry 5
      // becomes "+++(00000005)": the pair, then a reference.
      ++i;
    } else {
      out += reference_text(previous);
    }
  }
  return out;
}

// The entry named by "(XXXXXXXX)" at the start of text, or -1.
int parse_reference(std::string_view text) {
  if (text.size() < 10 || text[0] != '(' || text[9] != ')') return -1;
  unsigned value = 0;
  // Only the digits that "%08X" writes are accepted, so lower-case letters are refused. Eight hex
  // digits fit in 32 bits, so value cannot overflow.
  for (std::size_t i = 1; i < 9; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return -1;
    value = value * 16 + digit;
  }
  // Numbers above the largest int are refused here instead of turning negative in the cast.
  return value > 0x7fffffffu ? -1 : static_cast<int>(value);
}

std::string origin_of(const Catalogue& cat, int entry) {
  std::string origin;
  entry_origin(origin, cat, entry);
  return origin;
}

// Only the version an entry replaced can be referred to: a reference
// written into a file by hand, or one to any other text, is refused. Each
// version refers to an older one, so resolving the chain ends. A version
// may refer to the one before more than once, so the value can double with
// every version: it is built only up to its limit (overflow set beyond).
// The versions being read are kept on a list of their own, not on the call
// stack: a file may stack many thousands of versions of one key.
void resolve_value(const Catalogue& cat, int entry, std::string& out, bool& rebuilt, bool& overflow) {
  // One version in the middle of being read. `value` is a view into the entry's text, good because
  // the catalogue is not changed meanwhile, and `at` is where reading goes on once an older
  // version has been read.
  struct Reading {
    int entry;
    std::string_view value;
    std::size_t at;
  };
  // The index is used unchecked, so the caller must pass an existing entry; cat_lookup takes it
  // from a section's own list.
  std::vector<Reading> versions{{entry, entry_value(cat.entries[static_cast<std::size_t>(entry)].text), 0}};
  while (!versions.empty() && !overflow) {
    Reading& reading = versions.back();
    const std::string_view value = reading.value;
    const std::size_t i = reading.at;
    if (i >= value.size()) {
      // The version is read to its end; the newer one below it on the list goes on behind its
      // reference.
      versions.pop_back();
      continue;
    }
    const CatalogueEntry& item = cat.entries[static_cast<std::size_t>(reading.entry)];
    if (value[i] != '+') {
      out += value[i];
      reading.at = i + 1;
    } else if (i + 1 < value.size() && value[i + 1] == '+') {
      rebuilt = true;
      out += '+';
      reading.at = i + 2;
    } else {
      rebuilt = true;
      lib_trace("   - " + item.text + " " + origin_of(cat, reading.entry));
      const int target = parse_reference(value.substr(i + 1));
      // A failed parse gives -1, and so does `previous` of a first version, so equality alone
      // would let a plain "+" in a first version pass.
      if (target < 0 || target != item.previous || !valid_entry(cat, target)) {
        out += "$(TSLNULL)";
        // Only the "+" is consumed, so what follows stays as ordinary text: a refused
        // "+(00000000)" comes out as "$(TSLNULL)(00000000)".
        reading.at = i + 1;
      } else {
        const CatalogueEntry& older = cat.entries[static_cast<std::size_t>(target)];
        lib_trace("   " + reference_text(target).substr(2, 8) + " -> " + older.text + " " + origin_of(cat, target));
        // Must be set before the push_back, which may move the list's elements and leave `reading`
        // dangling.
        reading.at = i + 11;  // behind "+(XXXXXXXX)"
        if (older.text.find('=') != std::string::npos) versions.push_back({target, entry_value(older.text), 0});
      }
    }
    // Exactly 4096 characters still pass. The test follows each step, so out exceeds the limit by
    // ten characters, the length of "$(TSLNULL)", at most.
    if (out.size() > catalogue_value_limit) overflow = true;
  }
}

int new_entry(Catalogue& cat, std::string_view text, int file, int line, int previous) {
  CatalogueEntry entry;
  entry.file = file;
  entry.previous = previous;
  entry.line = line;
  entry.storable = storable_flag;
  // Copied before the push_back, which may move the other entries, so text may be a view into an
  // entry of the same catalogue.
  entry.text = std::string(text);
  cat.entries.push_back(std::move(entry));
  return static_cast<int>(cat.entries.size() - 1);
}

// The key by which an entry is deleted: a text without "=" is a key as a
// whole, so that numbered messages can be deleted too.
std::string_view deletion_key(std::string_view text) {
  // "A = 1" and "A" both give "A", so a deletion may name the key alone or quote the entry.
  if (const auto key = entry_key(text)) return *key;
  return drop_trailing_blanks(skip_blanks(text));
}

void replace_slot(Catalogue& cat, int section, std::size_t k, std::string text, int file, int line) {
  auto& slots = cat.sections[static_cast<std::size_t>(section)].entries;
  // The old index has to be read before the slot is overwritten: it is the only link from the new
  // version to the old.
  const int previous = slots[k];
  slots[k] = new_entry(cat, text, file, line, previous);
}

}  // namespace

CataloguePtr catalogue_new() { return std::make_unique<Catalogue>(); }

int cat_free(CataloguePtr& cat) {
  cat.reset();
  return 0;
}

int add_section(Catalogue& cat, std::string_view name) {
  cat.sections.push_back({std::string(name.substr(0, section_name_limit)), {}});
  return static_cast<int>(cat.sections.size() - 1);
}

int get_section(Catalogue& cat, std::string_view name) {
  // Names are compared whole, while add_section stores them cut. The name must therefore come in
  // already cut to section_name_limit, as select_section passes it.
  const int found = find_section(&cat, name);
  return found >= 0 ? found : add_section(cat, name);
}

// Of several sections with one name the first is found; the later ones are reached by index only.
int find_section(const Catalogue* cat, std::string_view name) {
  if (cat == nullptr) return -1;
  for (std::size_t i = 0; i < cat->sections.size(); ++i)
    if (cat->sections[i].name == name) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> section_name(const Catalogue& cat, int index) {
  if (!valid_section(cat, index)) return std::nullopt;
  return cat.sections[static_cast<std::size_t>(index)].name;
}

int store_file(Catalogue& cat, std::string_view path) {
  cat.files.emplace_back(path);
  return static_cast<int>(cat.files.size() - 1);
}

int append_entry(Catalogue& cat, int section, std::string_view text, int file, int line) {
  if (!valid_section(cat, section)) return -1;
  // No earlier entry of the same key is looked for. The new one has no previous version, so a
  // single "+" in it resolves to "$(TSLNULL)".
  const int entry = new_entry(cat, text, file, line, -1);
  cat.sections[static_cast<std::size_t>(section)].entries.push_back(entry);
  return 0;
}

int replace_entry(Catalogue& cat, int section, int k, std::string_view text, int file, int line) {
  if (!valid_section(cat, section)) return -1;
  auto& slots = cat.sections[static_cast<std::size_t>(section)].entries;
  if (k < 0 || static_cast<std::size_t>(k) >= slots.size()) return -1;
  // The slot is read for the reference before replace_slot changes it, so the reference and
  // `previous` name the same entry; resolve_value refuses the reference when they differ.
  replace_slot(cat, section, static_cast<std::size_t>(k), with_references(text, slots[static_cast<std::size_t>(k)]), file,
               line);
  return 0;
}

int set_parameter(Catalogue& cat, int section, std::string_view text, int file, int line) {
  if (!valid_section(cat, section)) return -1;
  text = skip_blanks(text);
  const auto key = entry_key(text);
  const CatalogueSection& target = cat.sections[static_cast<std::size_t>(section)];
  if (!key) {
    // Handled apart because set_by_program is -1 and cannot index the list of files.
    if (file == set_by_program)
      lib_error("set_parameter : The program is trying to modify a non-parameter message: [" + target.name + "] " +
                std::string(text) + "\n");
    else
      lib_error("load_messages: file '" + cat.files[static_cast<std::size_t>(file)] +
                "', trying to modify a non-parameter message: [" + target.name + "] " + std::string(text) + "\n");
    return -1;
  }
  for (std::size_t k = 0; k < target.entries.size(); ++k) {
    // An entry without "=" has no key and so equals none. Deleted entries do match: the new
    // version is not marked deleted, so setting a deleted key brings it back.
    if (entry_key(cat.entries[static_cast<std::size_t>(target.entries[k])].text) == key)
      return replace_entry(cat, section, static_cast<int>(k), text, file, line);
  }
  return append_entry(cat, section, text, file, line);
}

int cat_set(Catalogue& cat, int section, std::string_view text) {
  return set_parameter(cat, section, text, set_by_program, 0);
}

int entry_origin(std::string& out, const Catalogue& cat, int entry) {
  out.clear();
  if (!valid_entry(cat, entry)) return -1;
  const CatalogueEntry& item = cat.entries[static_cast<std::size_t>(entry)];
  if (item.file == set_by_program || item.file < 0 || static_cast<std::size_t>(item.file) >= cat.files.size())
    out = "set by program";
  else
    out = "from '" + cat.files[static_cast<std::size_t>(item.file)] + "' line " + std::to_string(item.line);
  return 0;
}

std::optional<std::string_view> entry_key(std::string_view text) {
  text = skip_blanks(text);
  // The first "=" splits the text, so "A = b=c" has the key "A". A text that starts with "=" has
  // an empty key, which differs from having none.
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return drop_trailing_blanks(text.substr(0, equals));
}

std::optional<CatalogueValue> cat_lookup(const Catalogue& cat, int section, std::string_view key) {
  if (!valid_section(cat, section)) return std::nullopt;
  for (const int entry : cat.sections[static_cast<std::size_t>(section)].entries) {
    const CatalogueEntry& item = cat.entries[static_cast<std::size_t>(entry)];
    if (item.deleted || entry_key(item.text) != key) continue;
    // The index is that of the current version, even when most of the text comes from older ones.
    CatalogueValue value{{}, entry, false};
    bool overflow = false;
    resolve_value(cat, entry, value.text, value.rebuilt, overflow);
    if (overflow) {
      lib_error("cat_value: the value of '" + std::string(key) + "' is longer than " +
                std::to_string(catalogue_value_limit) + " characters");
      // Later entries of the same key are not tried after an overflow.
      return std::nullopt;
    }
    return value;
  }
  return std::nullopt;
}

std::optional<std::string> cat_value(const Catalogue& cat, int section, std::string_view key) {
  auto value = cat_lookup(cat, section, key);
  if (!value) return std::nullopt;
  return std::move(value->text);
}

std::optional<std::string> message_get(const Catalogue& cat, int section, int k) {
  if (!valid_section(cat, section)) return std::nullopt;
  // Deleted entries keep their slots, so the numbers of the messages behind them do not shift.
  const auto& slots = cat.sections[static_cast<std::size_t>(section)].entries;
  if (k < 0 || static_cast<std::size_t>(k) >= slots.size()) return std::nullopt;
  const CatalogueEntry& item = cat.entries[static_cast<std::size_t>(slots[static_cast<std::size_t>(k)])];
  return item.deleted ? std::string() : item.text;
}

// A message is a text of its own, not a "key = value" entry: a "+" in it
// is kept as it stands rather than made a reference to the replaced text.
int message_set(Catalogue& cat, int section, int k, std::string_view text) {
  if (!valid_section(cat, section) || k < 0) return -1;
  const auto slot = static_cast<std::size_t>(k);
  // Counted anew at each test because append_entry lengthens the list. With 2 entries and k = 4,
  // slots 2 and 3 get the filler and text lands in slot 4.
  const auto count = [&] { return cat.sections[static_cast<std::size_t>(section)].entries.size(); };
  if (slot < count()) {
    replace_slot(cat, section, slot, std::string(text), set_by_program, 0);
    return 0;
  }
  while (count() < slot) append_entry(cat, section, "undefined message", set_by_program, 0);
  return append_entry(cat, section, text, set_by_program, 0);
}

int cat_add_section(Catalogue& cat, std::string_view name) { return add_section(cat, name); }

int cat_delete(Catalogue& cat, int section, std::string_view text) {
  if (!valid_section(cat, section)) return -1;
  const std::string_view key = deletion_key(text);
  for (const int entry : cat.sections[static_cast<std::size_t>(section)].entries) {
    // Entries already deleted match too, so deleting the same key twice gives 0 both times.
    if (deletion_key(cat.entries[static_cast<std::size_t>(entry)].text) != key) continue;
    for (int version = entry; valid_entry(cat, version); version = cat.entries[static_cast<std::size_t>(version)].previous)
      cat.entries[static_cast<std::size_t>(version)].deleted = true;
    return 0;
  }
  return -2;
}

int cat_storable(int flag) {
  // Given back as 1 or 0 so that a caller can restore it with a second call.
  const int former = storable_flag ? 1 : 0;
  storable_flag = flag != 0;
  return former;
}

void reset_cat_storable() { storable_flag = true; }

}  // namespace services
