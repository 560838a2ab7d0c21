#include "services/text_numbers.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "services/realfmt.h"
#include "services/text_helpers.h"

namespace services {
namespace {

constexpr std::size_t isnumber_limit = 80;
constexpr int ndigits_field = 9;
constexpr int max_decimals = 100;

bool is_exponent_letter(char c) { return c == 'D' || c == 'E'; }

std::string left_justified(std::string text, std::size_t length) {
  if (text.size() > length) return std::string(length, '*');
  text.resize(length, ' ');
  return text;
}

}  // namespace

int isdigit(char c) { return c >= '0' && c <= '9' ? 1 : 0; }

int isnumber(std::string_view text, int real_flag) {
  std::string t(text.substr(0, isnumber_limit));
  ljust(t);
  upcase(t);
  t.resize(static_cast<std::size_t>(lentrm(t)));
  if (t.empty() || t == "." || t == "-" || t == "+") return 0;
  const bool real = real_flag != 0;
  bool point = false;
  bool exponent = false;
  bool digit_before_exponent = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (isdigit(c)) {
      if (!exponent) digit_before_exponent = true;
    } else if (c == '+' || c == '-') {
      if (i != 0 && !(exponent && is_exponent_letter(t[i - 1]))) return 0;
    } else if (real && c == '.' && !point && !exponent) {
      point = true;
    } else if (real && is_exponent_letter(c) && !exponent) {
      exponent = true;
    } else {
      return 0;
    }
  }
  return digit_before_exponent ? 1 : 0;
}

char ndigits(int value) {
  const int length = std::snprintf(nullptr, 0, "%d", value);
  return static_cast<char>('0' + (length > ndigits_field ? ndigits_field : length));
}

// The integer is written exactly: going through a 32-bit real would round
// magnitudes above 16777216 and give the text of another number.
std::string itoch(int n) { return left_justified(std::to_string(n), itoch_length); }

std::string rtoch(float x, int d) {
  const int decimals = d < 0 ? 0 : (d > max_decimals ? max_decimals : d);
  // The real formatting of the platform layer, so that ties round as in
  // every other number written; its field of thirty keeps the last
  // character blank.
  std::string text;
  float written = 0.0f;
  realfmt(x, decimals, text, static_cast<int>(rtoch_length), written);
  if (text.front() == '*') return std::string(rtoch_length, '*');
  ljust(text);
  return left_justified(std::move(text), rtoch_length);
}

int hextoi(std::string_view text) {
  // Unsigned, so that a long text wraps around instead of overflowing.
  std::uint32_t sum = 0;
  std::uint32_t weight = 1;
  for (std::size_t i = static_cast<std::size_t>(lentrm(text)); i-- > 0;) {
    const char c = upchar(text[i]);
    const int digit = c >= 'A' && c <= 'F' ? c - 55 : c - 48;
    sum += static_cast<std::uint32_t>(digit) * weight;
    weight *= 16;
  }
  return static_cast<int>(sum);
}

}  // namespace services
