#include "services/message_texts.h"

#include <algorithm>
#include <vector>

#include "services/run_frame.h"
#include "services/text_file_load.h"
#include "services/text_helpers.h"
#include "services/text_numbers.h"

namespace services {
namespace {

constexpr const char* routine = "chtext (chtexg)";

struct CachedFile {
  std::string name;  // without trailing blanks
  int first = 0;     // index of its first line in the shared table
  int count = 0;
};

struct TextCache {
  std::vector<CachedFile> files;
  std::vector<std::string> lines;  // the lines of every file, file after file
  std::string textg_path, texte_path;
  bool textg_resolved = false, texte_resolved = false;
};

TextCache& cache() {
  static TextCache instance;
  return instance;
}

std::string quoted(const std::string& name) { return '"' + name + '"'; }

// Registers a file met for the first time and loads it into the free lines.
// Returns false when it could not be loaded; it stays registered, with no line.
bool load_into_cache(const std::string& name, CachedFile& entry) {
  TextCache& c = cache();
  // Each value is put in before the name joins the message, so that a "%"
  // of the name stays as it is.
  if (static_cast<int>(c.files.size()) == text_cache_files)
    fatal(routine, "Cannot load " + quoted(name) + fill_values(" - maximum of % files only.", {text_cache_files}), {});
  const int taken = static_cast<int>(c.lines.size());
  std::vector<std::string> lines;
  int count = 0;
  int status = loadfile_ok;
  loadfile(name, lines, message_text_length, text_cache_lines - taken, count, status);
  if (status == loadfile_too_many)
    fatal(routine,
          fill_values("Internal array " + quoted("texte") + " too small (%) to load file ", {text_cache_lines}) +
              quoted(name) + ".",
          {});
  entry = CachedFile{name, taken, status == loadfile_ok ? count : 0};
  c.files.push_back(entry);
  c.lines.insert(c.lines.end(), lines.begin(), lines.end());
  return status == loadfile_ok;
}

std::string missing_line(const std::string& name, int n, bool file_not_found) {
  std::string where(rtoch_length, ' ');
  assign_padded(where, itoch(n) + (file_not_found ? "(file not found)" : ""));
  return "No text in file " + quoted(name) + " at line " + where;
}

void cached_text(std::string& path, bool& resolved, std::string_view name, int n, std::string& text,
                 int& length) {
  if (!resolved) {
    // A text file that is missing shows as such in every text asked of it.
    resolve_or_stop(name, path);
    resolved = true;
  }
  chtext(path, n, text, length);
}

}  // namespace

void chtext(std::string_view file, int n, std::string& text, int& length) {
  const std::string name(file.substr(0, static_cast<std::size_t>(lentrm(file))));
  CachedFile entry;
  bool found = false;
  for (const auto& known : cache().files) {
    if (known.name == name) {
      entry = known;
      found = true;
      break;
    }
  }
  const bool file_not_found = !found && !load_into_cache(name, entry);
  std::string result(message_text_length, ' ');
  if (n >= 1 && n <= entry.count) {
    result = cache().lines[static_cast<std::size_t>(entry.first + n - 1)];
  } else {
    assign_padded(result, missing_line(name, n, file_not_found));
  }
  length = lentrm(result);
  assign_padded(text, result);
}

void gettextg(int n, std::string& text, int& length) {
  TextCache& c = cache();
  cached_text(c.textg_path, c.textg_resolved, "?TXT/textg.$TSLLANG", n, text, length);
}

std::string console_text(int n, bool trimmed) {
  std::string text(message_text_length, ' ');
  int length = 0;
  gettextg(n, text, length);
  if (trimmed) text.resize(static_cast<std::size_t>(std::clamp(length, 0, message_text_length)));
  return text;
}

void gettexte(int n, std::string& text, int& length) {
  TextCache& c = cache();
  cached_text(c.texte_path, c.texte_resolved, "?TXT/texte.$TSLLANG", n, text, length);
}

void reset_message_texts() { cache() = TextCache{}; }

}  // namespace services
