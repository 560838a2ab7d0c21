/*
 * Decides whether a file name fits a pattern, using one of two matchers that the library profile
 * selects anew on each call. The current matcher can return to its latest star and try again,
 * while the early one makes a single forward pass over a lowered copy of the name. has_wildcard
 * consults the same profile, so its character set must stay in step with what the matchers treat
 * specially.
 */
#include "services/wildcard.h"

#include <cctype>
#include <string>

#include "services/library_profile.h"

namespace services {
namespace {

// The cast to unsigned char is needed because the character functions are undefined for negative
// values other than EOF.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool agree(char p, char n, bool ignore_case) {
  return p == n || p == '?' || (ignore_case && upper(p) == upper(n));
}

// Tries every tail of the name after a "*", whole name first. Kept as a
// loop that returns to the latest star only: the answer is the same as the
// recursive search over all tails, without its exponential cost on names
// with many repeats.
bool match_current(std::string_view p, std::string_view n, bool ignore_case) {
  std::size_t i = 0, j = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (j < n.size()) {
    // Tested before agree, so that a star in the pattern is not used up as a literal match for a
    // "*" in the name.
    if (i < p.size() && p[i] == '*') {
      star = i++;
      resume = j;
    } else if (i < p.size() && agree(p[i], n[j], ignore_case)) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest star takes one more character. For "a*b" and "axbyb" the b first
      // matches at index 2, the leftover y forces a return, and the last b then completes the
      // match.
      i = star + 1;
      j = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  // The name is used up here, so whatever remains of the pattern may only be stars.
  return i == p.size();
}

bool match_early(std::string_view p, const std::string& n) {
  std::size_t i = 0, j = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '*') {
      while (i < p.size() && p[i] == '*') ++i;
      if (i == p.size()) return true;
      if (p[i] == '?') continue;
      // A single "#" after the star looks for the first digit; "##" looks for the character "#"
      // itself.
      const bool digits = p[i] == '#' && !(i + 1 < p.size() && p[i + 1] == '#');
      const char wanted = p[i] == '#' ? '#' : p[i];
      while (j < n.size() && !(digits ? digit(n[j]) : n[j] == wanted)) ++j;
      // The character found is not consumed; the next round checks it against the pattern.
      if (j == n.size()) return false;
    } else if (c == '#' && i + 1 < p.size() && p[i + 1] == '#') {
      if (j == n.size() || n[j] != '#') return false;
      i += 2;
      ++j;
    } else if (c == '#') {
      // At least one digit is required, and the whole run is taken: "outil#.zma" accepts
      // "outil12.zma" but not "outil.zma".
      if (j == n.size() || !digit(n[j])) return false;
      while (j < n.size() && digit(n[j])) ++j;
      ++i;
    } else {
      if (j == n.size() || !(c == '?' || c == n[j])) return false;
      ++i;
      ++j;
    }
  }
  return j == n.size();
}

}  // namespace

int dir_match(std::string_view pattern, std::string_view name, int case_flag) {
  if (library_profile().wildcard == WildcardForm::early) {
    std::string lowered(name);
    for (char& c : lowered) c = lower(c);
    return match_early(pattern, lowered) ? 1 : 0;
  }
  return match_current(pattern, name, case_flag == 0) ? 1 : 0;
}

bool has_wildcard(std::string_view pattern) {
  const bool early = library_profile().wildcard == WildcardForm::early;
  return pattern.find_first_of(early ? "*?#" : "*?") != std::string_view::npos;
}

}  // namespace services
