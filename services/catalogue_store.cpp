#include "services/catalogue_store.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "services/directories.h"
#include "services/message_handlers.h"
#include "services/status.h"
#include "services/text_streams.h"

namespace services {
namespace {

enum class StoreForm { own_entries, whole };

// "messages.tmp" in the directory of path, the current one when path has
// no directory part.
std::string temporary_beside(const std::string& path) {
  const auto separator = path.find_last_of('/');
  return (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + "messages.tmp";
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool is_reference_at(std::string_view text, std::size_t i) {
  if (i + 10 > text.size() || text[i] != '(' || text[i + 9] != ')') return false;
  for (std::size_t d = i + 1; d < i + 9; ++d)
    if (!is_hex_digit(text[d])) return false;
  return true;
}

// The line that reads back as the entry: "+(XXXXXXXX)" becomes "+" again
// ("++" stays), and the characters the reader treats specially are
// escaped as it reads them, so that a "#" is not taken for a comment and a
// line feed does not split the entry.
std::string stored_line(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && i + 1 < text.size() && text[i + 1] == '+') {
      line += "++";
      ++i;
    } else if (c == '+') {
      line += '+';
      if (is_reference_at(text, i + 1)) i += 10;
    } else if (c == '#') {
      line += "##";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

bool from_file(const Catalogue& cat, const CatalogueEntry& entry, const std::string& path) {
  return entry.file >= 0 && static_cast<std::size_t>(entry.file) < cat.files.size() &&
         cat.files[static_cast<std::size_t>(entry.file)] == path;
}

// The version of a slot that belongs in the file at path, or -1. A version
// the program set decides alone: when it is not to be stored, the versions
// it replaced are not looked at either.
int version_to_store(const Catalogue& cat, int current, const std::string& path) {
  const CatalogueEntry& newest = cat.entries[static_cast<std::size_t>(current)];
  if (newest.file == set_by_program) return newest.storable && !newest.deleted ? current : -1;
  for (int version = current; version >= 0; version = cat.entries[static_cast<std::size_t>(version)].previous) {
    const CatalogueEntry& item = cat.entries[static_cast<std::size_t>(version)];
    if (!item.deleted && from_file(cat, item, path)) return version;
  }
  return -1;
}

class StoreWriter {
 public:
  StoreWriter(Catalogue& cat, const std::string& temporary) : cat_(cat) {
    int status = status::ok;
    c2open(slot_, temporary, stream_create, status);
    if (status != status::ok) lib_fatal("Store messages : error opening file '" + temporary + "'");
  }
  ~StoreWriter() { close(); }
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  void section_line(const std::string& name) { write("[" + name + "]"); }

  void entry_line(int entry) {
    write(stored_line(cat_.entries[static_cast<std::size_t>(entry)].text));
    placed_.push_back({entry, line_});
  }

  // Once the file has taken its place, the entries written belong to it,
  // at the lines they were given.
  void move_entries_to(int file) {
    for (const auto& [entry, line] : placed_) {
      CatalogueEntry& item = cat_.entries[static_cast<std::size_t>(entry)];
      item.file = file;
      item.line = line;
    }
  }

  // true when every line was written and the file closed.
  bool close() {
    if (slot_ >= 0) {
      int status = status::ok;
      c2close(slot_, status);
      slot_ = -1;
      if (status != status::ok) failed_ = true;
    }
    return !failed_;
  }

 private:
  void write(const std::string& line) {
    if (failed_) return;
    int status = status::ok;
    c2write(slot_, line, status);
    if (status != status::ok) failed_ = true;
    ++line_;
  }

  Catalogue& cat_;
  int slot_ = -1;
  int line_ = 0;
  bool failed_ = false;
  std::vector<std::pair<int, int>> placed_;  // entry, line
};

int store(Catalogue* cat, std::string_view path, StoreForm form) {
  if (cat == nullptr) return -1;
  const std::string target(path);
  const std::string disk_path = normalise_separators(target);
  const std::string temporary = temporary_beside(disk_path);
  StoreWriter writer(*cat, temporary);
  for (const CatalogueSection& section : cat->sections) {
    bool headed = form == StoreForm::whole;
    if (headed) writer.section_line(section.name);
    for (const int current : section.entries) {
      const int entry = form == StoreForm::whole ? current : version_to_store(*cat, current, target);
      if (entry < 0) continue;
      if (!headed) writer.section_line(section.name);
      headed = true;
      writer.entry_line(entry);
    }
  }
  if (!writer.close()) {
    ::unlink(temporary.c_str());
    lib_error("Store messages : error writing file '" + temporary + "'");
    return -1;
  }
  // The rename replaces the old file in one step: there is no moment
  // without a file at path.
  if (std::rename(temporary.c_str(), disk_path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    lib_error("Store messages : error renaming '" + temporary + "' to '" + disk_path + "'");
    return -1;
  }
  writer.move_entries_to(store_file(*cat, target));
  return 0;
}

}  // namespace

int cat_store(Catalogue* cat, std::string_view path) { return store(cat, path, StoreForm::own_entries); }

int cat_store_all(Catalogue* cat, std::string_view path) { return store(cat, path, StoreForm::whole); }

}  // namespace services
