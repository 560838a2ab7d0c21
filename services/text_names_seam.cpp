/*
 * Turns names with environment variables or a leading path list into file paths.
 * texts_resolve_name first sends the name through texts_expand_path, then, if the result starts
 * with "?", tries the rest in each directory of the list until an entry exists. Both use
 * reference_name to cut out a reference and learn where to go on.
 */
#include "services/text_names_seam.h"

#include <cstdlib>
#include <vector>

#include "services/message_handlers.h"
#include "services/platform.h"
#include "services/status.h"
#include "services/text_helpers.h"

namespace services {
namespace {

bool name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The name of a reference after its "$" or "?" at position first, and the
// position after the reference.
std::string reference_name(std::string_view text, std::size_t first, std::size_t& after) {
  // An opener and its closer share an index, so in "$(A}" the brace does not close the reference
  // and stays in the text.
  static constexpr std::string_view openers = "({", closers = ")}";
  std::size_t i = first + 1;
  const auto bracket = i < text.size() ? openers.find(text[i]) : std::string_view::npos;
  if (bracket != std::string_view::npos) ++i;
  const std::size_t start = i;
  while (i < text.size() && name_character(text[i])) ++i;
  std::string name(text.substr(start, i - start));
  if (bracket != std::string_view::npos && i < text.size() && text[i] == closers[bracket]) ++i;
  after = i;
  return name;
}

std::vector<std::string> directories_of(const std::string& list) {
  std::vector<std::string> directories;
  std::string current;
  // The added blank ends the last directory, which would otherwise remain in current and be lost.
  for (const char c : list + ' ') {
    if (c == ' ' || c == ',' || c == ';') {
      if (!current.empty()) directories.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return directories;
}

}  // namespace

int texts_expand_path(std::string_view source, std::string& destination, std::size_t destination_size) {
  source = source.substr(0, static_cast<std::size_t>(lentrm(source)));
  std::string result;
  int status = status::ok;
  for (std::size_t i = 0; i < source.size();) {
    if (source[i] != '$') {
      result += source[i++];
      continue;
    }
    std::size_t after = 0;
    const std::string name = reference_name(source, i, after);
    if (const char* value = std::getenv(name.c_str())) {
      result += value;
    } else {
      // The scan goes on after an undefined variable, so one call reports each of them; too_long
      // still takes precedence over this status at the end.
      lib_error("Undefined variable : '$" + name + "'");
      result += "Undefined_" + name;
      status = status::undefined;
    }
    // Goes on behind the reference in source, so a "$" inside a variable's value is not expanded
    // again.
    i = after;
  }
  result.resize(static_cast<std::size_t>(lentrm(result)));
  // One place is kept free: a destination_size of 10 accepts 9 characters. On too_long destination
  // keeps its old content.
  if (result.size() + 1 > destination_size) return status::too_long;
  destination = result;
  return status;
}

int texts_resolve_name(std::string_view name, std::string& path, std::size_t path_size) {
  std::string expanded;
  const int expansion = texts_expand_path(name, expanded, path_size);
  if (expansion == status::too_long) return expansion;
  std::string candidate = expanded;
  if (!expanded.empty() && expanded[0] == '?') {
    std::size_t after = 0;
    // "?TXT/a" gives the list TXT and the rest "/a"; the slash stays with the rest and joins it to
    // the directory.
    const std::string list = reference_name(expanded, 0, after);
    const std::string rest = expanded.substr(after);
    const char* directories = std::getenv((list + "PATH").c_str());
    bool first = true;
    for (const auto& directory : directories_of(directories != nullptr ? directories : "")) {
      const std::string here = directory + rest;
      // The first directory's path is remembered for the missing case below.
      if (first) candidate = here;
      first = false;
      if (entry_exists(here) && here.size() < path_size) {
        path = here;
        return status::ok;
      }
    }
  } else if (entry_exists(expanded)) {
    path = expanded;
    return status::ok;
  }
  // The check for 0 keeps the unsigned subtraction from wrapping around to a huge length.
  path = candidate.substr(0, path_size > 0 ? path_size - 1 : 0);
  return status::missing;
}

}  // namespace services
