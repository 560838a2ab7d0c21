#include "services/tool_names.h"

#include <charconv>
#include <limits>
#include <cstdio>
#include <cstdlib>

#include "services/environment.h"
#include "services/library_profile.h"
#include "services/name_expansion.h"
#include "services/run_frame.h"
#include "services/text_helpers.h"

namespace services {
namespace {

constexpr int sub_unit = 10000;

// Tool names are expanded by the library's name resolver like any other
// name: a missing file is the caller's to find when it opens the path; a
// path too long for the system stops the run.
std::string resolve_tool_name(std::string_view name) {
  std::string path;
  resolve_or_stop(name, path);
  return path;
}

// An empty TSLZONE counts as unset: expanded as it stands it would put the
// tool's files at the root of the file system.
std::string zone_directory() {
  const auto zone = env_get("TSLZONE");
  return zone && zone->find_first_not_of(' ') == std::string::npos ? "Undefined_TSLZONE/" : "$TSLZONE/";
}

// An integer right-justified in a field of width characters, or asterisks
// when it needs more.
std::string in_field(int value, int width) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%*d", width, value);
  if (length > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(text, static_cast<std::size_t>(length));
}

// Reads an integer as "%d" does: leading blanks, an optional sign, digits.
bool scan_integer(std::string_view& text, int& value) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && text[at] == '+') ++at;
  const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (result.ec != std::errc{}) return false;
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return true;
}

}  // namespace

std::string crenom_text(int n) {
  if (n == 0) return {};
  const int base = n % sub_unit;
  const int sub = n / sub_unit;
  if (sub == 0) return std::to_string(base);
  return std::to_string(base) + "." + std::to_string(sub);
}

std::string crenom_name(int n, std::string_view suffix) {
  return "outil" + crenom_text(n) + std::string(suffix);
}

std::string crenom_path(int n, std::string_view suffix) {
  const std::string directory = n != 0 ? zone_directory() : "$TMP/";
  std::string path = directory + crenom_name(n, suffix);
  expand_path_c(path, any_length);
  return path;
}

int crenom_number(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const auto at = name.find("outil");
  if (at == std::string_view::npos) return 0;
  name.remove_prefix(at + 5);
  int base = 0;
  int sub = 0;
  if (!scan_integer(name, base)) return 0;
  if (name.starts_with('.')) {
    name.remove_prefix(1);
    if (!scan_integer(name, sub)) sub = 0;
  }
  const long long number = static_cast<long long>(sub) * sub_unit + base;
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : 0;
}

std::string toolfile(int n, std::string_view suffix) {
  const bool whole = library_profile().tool_file_names == ToolFileNames::without_sub_number;
  const bool job = whole ? n < 1 : n == 0;
  const std::string number = whole ? std::to_string(n) : crenom_text(n);
  const std::string name = job ? "$TMP/outil" : zone_directory() + "outil" + number;
  return resolve_tool_name(name + std::string(suffix.substr(0, static_cast<std::size_t>(lentrm(suffix)))));
}

std::string tooltext(int n, std::string_view separator) {
  std::string text;
  if (n <= sub_unit) {
    text = in_field(n, 5);
  } else {
    std::string two(separator.substr(0, 2));
    two.resize(2, ' ');
    text = in_field(n % sub_unit, 3) + two + in_field(n / sub_unit, 2);
  }
  std::erase(text, ' ');
  return text;
}

}  // namespace services
