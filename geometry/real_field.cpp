#include "geometry/real_field.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace geometry {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

}  // namespace

bool read_real_field(std::string_view field, float& value) {
  std::string s;
  for (const char c : field)
    if (c != ' ') s += c;

  std::size_t i = 0;
  std::string number;
  if (i < s.size() && is_sign(s[i])) number += s[i++];
  bool point = false;
  bool digits = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += s[i];
  }
  if (!digits) {
    if (i != s.size()) return false;
    value = 0.0f;
    return true;
  }
  if (i < s.size()) {
    if (is_exponent_letter(s[i])) {
      ++i;
    } else if (!is_sign(s[i])) {
      return false;
    }
    number += 'e';
    if (i < s.size() && is_sign(s[i])) number += s[i++];
    const std::size_t first_digit = i;
    for (; i < s.size() && is_digit(s[i]); ++i) number += s[i];
    if (i == first_digit || i != s.size()) return false;
  }
  // strtof rounds the decimal text once, straight to the 32-bit value.
  const float read = std::strtof(number.c_str(), nullptr);
  if (std::isinf(read)) return false;
  value = read;
  return true;
}

}  // namespace geometry
