/*
 * Reads text catalogue files into a Catalogue line by line: each line is cleaned, then taken as a
 * section heading, a conditional directive or an entry of the current section. One reader serves
 * one file and carries the section, line number and count of open conditions from line to line. A
 * new catalogue has its lines appended as they come, while an existing one has its parameters set
 * by key. A load over a list of directories runs from the last to the first, so values from
 * earlier directories win.
 */
#include "services/catalogue_file.h"

#include <fstream>

#include "services/directories.h"
#include "services/environment.h"
#include "services/library_profile.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/name_text.h"

namespace services {
namespace {

constexpr int condition_depth_limit = 7;

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

std::string_view skip_blanks(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  // Text that is all blanks must not reach substr with npos, which would throw.
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The line as the grammar sees it: without its outer blanks and control
// characters, cut at an unescaped "#", "##" read as "#" and (current form)
// a backslash followed by n read as a line feed.
std::string cleaned(std::string_view raw) {
  const std::string_view line = skip_blanks(trimmed(raw));
  const bool newline_escape = library_profile().catalogue_newline_escape;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (line[i] == '#') {
      // A single "#" ends the line, so "a##b#c" becomes "a#b". Blanks ahead of it stay, since
      // trimming came before the cut.
      if (next != '#') break;
      out += '#';
      ++i;
    } else if (line[i] == '\\' && next == 'n' && newline_escape) {
      out += '\n';
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

enum class SkipEnd { at_else, at_endif };

class CatalogueReader {
 public:
  CatalogueReader(Catalogue& cat, bool fresh, const std::string& path, std::ifstream& stream,
                  const VariableLookup& lookup)
      : cat_(cat), fresh_(fresh), path_(path), stream_(stream), lookup_(lookup) {}

  void run() {
    file_ = store_file(cat_, path_);
    std::string line;
    bool stopped = false;
    while (!stopped && next_line(line)) stopped = !take(line);
    if (open_conditions_ > 0)
      lib_fatal("load_messages: file '" + path_ + "': '/if' without '/endif' at end of file.\n");
    if (stopped) lib_fatal("fatal error loading file " + path_ + "\n");
  }

 private:
  // The whole line, however long: a long line is never split into a
  // second, bogus one.
  bool next_line(std::string& line) {
    if (!std::getline(stream_, line)) return false;
    // skip_branch reads through here too, so lines of a branch not taken still count and later
    // entries keep their true line number.
    ++line_number_;
    line = cleaned(line);
    return true;
  }

  std::string where() const { return "load_messages: file '" + path_ + "', line " + std::to_string(line_number_); }
  std::string where_condition() const {
    return "load_messages: file '" + path_ + "' line " + std::to_string(line_number_);
  }

  // false when the line could not be stored, which stops the reading.
  bool take(const std::string& line) {
    if (line.empty()) return true;
    if (line[0] == '[') return select_section(line);
    // A line that begins with "//" is no directive: inside a section it is stored as an entry,
    // slashes included.
    if (line[0] == '/' && !starts_with(line, "//")) {
      directive(line);
      return true;
    }
    if (section_ < 0) return true;
    // Appending accepts a line without "=", as numbered messages need. set_parameter refuses one
    // with -1, which stops the reading and ends in the fatal message of run.
    if (fresh_) return append_entry(cat_, section_, line, file_, line_number_) == 0;
    return set_parameter(cat_, section_, line, file_, line_number_) == 0;
  }

  bool select_section(const std::string& line) {
    const auto close = line.find(']');
    const std::string_view name =
        std::string_view(line).substr(1, close == std::string::npos ? std::string::npos : close - 1);
    // A repeated heading starts a second section in a new catalogue, but in an existing one it
    // continues the section already there.
    section_ = fresh_ ? add_section(cat_, name.substr(0, section_name_limit))
                      : get_section(cat_, name.substr(0, section_name_limit));
    return section_ >= 0;
  }

  void directive(const std::string& line) {
    if (starts_with(line, "/if")) {
      // Seven conditions may be open at once. Those inside a skipped branch are counted by
      // skip_branch alone and do not add to this.
      if (open_conditions_ == condition_depth_limit)
        lib_fatal(where_condition() + ", too many nested conditions: " + line + "\n");
      ++open_conditions_;
      if (!condition(line)) skip_branch();
    } else if (starts_with(line, "/else")) {
      if (open_conditions_ == 0) lib_fatal(where() + ": '/else' without '/if'\n");
      // An "/else" met here ends a branch that was taken, because skip_branch itself consumes the
      // one that ends a branch not taken. The "/endif" it then finds lowers the count.
      skip_branch();
    } else if (starts_with(line, "/endif")) {
      if (open_conditions_ == 0) lib_fatal(where() + ": '/endif' without '/if'\n");
      --open_conditions_;
    } else {
      const std::string_view word = std::string_view(line).substr(1, line.find(' ') - 1);
      lib_fatal(where() + ": Unknown keyword : '/" + std::string(word) + "'\n");
    }
  }

  // Skips the lines of a branch not taken, up to the "/else" or "/endif"
  // of its own level; a closing "/endif" closes the condition.
  void skip_branch() {
    // Conditions opened within the skipped lines; while this is above 0, an "/else" or "/endif"
    // belongs to one of them.
    int nested = 0;
    std::string line;
    while (next_line(line)) {
      if (starts_with(line, "/if")) {
        ++nested;
      } else if (starts_with(line, "/endif")) {
        if (nested == 0) {
          --open_conditions_;
          return;
        }
        --nested;
      } else if (starts_with(line, "/else") && nested == 0) {
        return;
      }
    }
    lib_fatal(where() + " '/if' without '/endif'\n");
  }

  // For example, "/if (MODE == a b)" loses its brackets and gives the name "MODE", the operator
  // "==" and the value "a b".
  bool condition(const std::string& line) {
    std::string_view text = skip_blanks(std::string_view(line).substr(3));
    while (!text.empty() && (text.back() == ')' || text.back() == '}' || text.back() == ' ')) text.remove_suffix(1);
    if (!text.empty() && (text.front() == '(' || text.front() == '{')) text.remove_prefix(1);
    const auto name_end = text.find(' ');
    const std::string_view name = text.substr(0, name_end);
    const std::string_view rest = name_end == std::string_view::npos ? std::string_view{} : skip_blanks(text.substr(name_end));
    const auto operator_end = rest.find(' ');
    const std::string_view op = rest.substr(0, operator_end);
    const std::string_view value =
        operator_end == std::string_view::npos ? std::string_view{} : skip_blanks(rest.substr(operator_end));
    if (name.empty() || (!op.empty() && op != "==" && op != "!="))
      lib_fatal(where_condition() + ", invalid condition: " + line + "\n");
    const auto defined = lookup_(name);
    if (op.empty()) return defined.has_value();
    // With an operator, an undefined variable makes the condition false, for "!=" as well as "==".
    if (!defined) {
      lib_error(where_condition() + ", unknown variable : " + line + "\n");
      return false;
    }
    return (*defined == value) == (op == "==");
  }

  Catalogue& cat_;
  bool fresh_;
  const std::string& path_;
  std::ifstream& stream_;
  const VariableLookup& lookup_;
  int file_ = -1;
  int section_ = -1;
  int line_number_ = 0;
  int open_conditions_ = 0;
};

}  // namespace

FileLoad read_catalogue_file(Catalogue& cat, bool fresh, const std::string& path, const VariableLookup& lookup) {
  const auto found = find_spelling(path);
  std::ifstream stream;
  // A directory is left unopened and so meets the same fatal message as a file that cannot be
  // opened. Only a path that is not found is reported as missing without a message.
  if (found && !is_dir(*found)) stream.open(*found, std::ios::binary);
  if (!stream.is_open()) {
    if (found) lib_fatal("load_messages: Error opening file '" + path + "', currently used ?");
    return FileLoad::missing;
  }
  CatalogueReader(cat, fresh, path, stream, lookup).run();
  return FileLoad::loaded;
}

CataloguePtr load_messages(CataloguePtr cat, const std::string& path) {
  const bool fresh = !cat;
  CataloguePtr target = fresh ? catalogue_new() : std::move(cat);
  // A missing file gives null back for null, so the next load in a chain still counts as fresh; a
  // catalogue passed in comes back unchanged.
  if (read_catalogue_file(*target, fresh, path, env_get) == FileLoad::missing) return fresh ? nullptr : std::move(target);
  return target;
}

CataloguePtr load_from_dirs(CataloguePtr cat, std::string_view list, std::string_view name) {
  std::string directories(list);
  std::string file(name);
  expand_path(directories, any_length);
  expand_path(file, any_length);
  const auto entries = split_path_list(directories);
  for (auto d = entries.rbegin(); d != entries.rend(); ++d)
    cat = load_messages(std::move(cat), std::string(without_trailing_separator(*d)) + "/" + file);
  // When no directory holds the file, the caller still gets a catalogue, not null.
  return cat ? std::move(cat) : catalogue_new();
}

}  // namespace services
