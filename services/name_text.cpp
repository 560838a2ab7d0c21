/*
 * Trims, shortens and splits the texts of names and directory lists; results of type string_view
 * point into the caller's text, which must outlive them.
 */
#include "services/name_text.h"

namespace services {

std::string_view trimmed(std::string_view text) {
  // The cast keeps characters above 127, negative where char is signed, from being trimmed as
  // blanks. Tabs and line ends do go.
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(0, end);
}

std::string shown(std::string_view text) {
  if (text.size() <= 80) return std::string(text);
  return std::string(text.substr(0, 80)) + "...";
}

std::vector<std::string> split_path_list(std::string_view list) {
  std::vector<std::string> directories;
  std::size_t at = 0;
  while (at < list.size()) {
    const auto start = list.find_first_not_of(" ,;", at);
    // Only separators are left, as after "a" in "a; ".
    if (start == std::string_view::npos) break;
    const auto end = list.find_first_of(" ,;", start);
    directories.emplace_back(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? list.size() : end;
  }
  return directories;
}

std::string_view without_trailing_separator(std::string_view directory) {
  if (!directory.empty() && is_separator(directory.back())) directory.remove_suffix(1);
  return directory;
}

}  // namespace services
