/*
 * Edits blank-padded texts while keeping their length. assign_padded and delchars do the moving
 * and blanking: ljust works through delchars, nospace and splitw through assign_padded. lentrm
 * tells how much of a text counts. Nothing is remembered between calls.
 */
#include "services/text_helpers.h"

#include <algorithm>

namespace services {
namespace {

constexpr std::size_t nospace_limit = 200;

}  // namespace

int lentrm(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
}

void assign_padded(std::string& field, std::string_view value) {
  const std::size_t kept = std::min(value.size(), field.size());
  field.replace(0, kept, value.substr(0, kept));
  // Replaces everything from kept on, so old characters behind a short value cannot survive.
  field.replace(kept, std::string::npos, field.size() - kept, ' ');
}

char upchar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void upcase(std::string& text) {
  for (char& c : text) c = upchar(c);
}

void delchars(std::string& text, int first, int n) {
  if (n <= 0 || first < 1 || first > static_cast<int>(text.size())) return;
  const std::size_t from = static_cast<std::size_t>(first - 1);
  // Clamped to what is left: in "abcdef", first 5 and n 10 remove two characters.
  const std::size_t removed = std::min(static_cast<std::size_t>(n), text.size() - from);
  const std::size_t length = text.size();
  text.erase(from, removed);
  text.resize(length, ' ');
}

void ljust(std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A blank text is removed whole; a text already justified gives n = 0, on which delchars returns
  // at once.
  delchars(text, 1, first == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(first));
}

void nospace(std::string& text, int& n) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && kept.size() < nospace_limit) kept.push_back(c);
  }
  assign_padded(text, kept);
  n = static_cast<int>(std::min(kept.size(), text.size()));
}

void splitw(std::string_view text, int n, std::span<std::string> words, int& count) {
  const std::size_t wanted = n > 0 ? std::min(static_cast<std::size_t>(n), words.size()) : 0;
  count = 0;
  std::size_t at = 0;
  while (static_cast<std::size_t>(count) < wanted) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    // The last word may have no blank behind it; min turns npos into the end of the text.
    const auto end = std::min(text.find(' ', at), text.size());
    assign_padded(words[count], text.substr(at, end - at));
    ++count;
    at = end;
  }
  for (std::size_t i = count; i < wanted; ++i) assign_padded(words[i], "");
}

}  // namespace services
