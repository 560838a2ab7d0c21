#include "services/field_conversion.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace services {
namespace {

// Removes blanks and tabs everywhere, not just at the ends, so "1 2" reads as 12.
std::string without_blanks(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ' && c != '\t') s += c;
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten held exactly by a double.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int most_exact_power = 22;
constexpr std::uint64_t most_exact_integer = std::uint64_t{1} << 53;

// The field as plain digits with at most one point (blanks anywhere, a
// sign first), converted without the C library where that gives its
// values exactly; false where the general conversion must decide. The
// digits make an integer m of at most 2^53 and the decimals k are at most 22:
// both are exact doubles, so m / 10^k is the correctly rounded double.
// That double rounds to the correctly rounded float unless it lies just
// half way between two floats; that case, too, is left to the general way.
bool plain_decimal(std::string_view field, int implied_decimals, double& value, float& single) {
  bool negative = false;
  bool started = false;  // a sign comes only first
  bool point = false;
  int digits = 0;
  int decimals = 0;
  std::uint64_t m = 0;
  for (const char c : field) {
    if (c == ' ' || c == '\t') continue;
    if (is_digit(c)) {
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (m > most_exact_integer) return false;
      ++digits;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else if ((c == '+' || c == '-') && !started) {
      negative = c == '-';
    } else {
      return false;
    }
    started = true;
  }
  if (digits == 0) return false;
  if (!point && implied_decimals > 0) decimals = implied_decimals;
  if (decimals > most_exact_power) return false;
  const double q = static_cast<double>(m) / exact_powers_of_ten[decimals];
  // Every such q that is not zero lies among the normal floats: the
  // 29 bits a float drops from a double's fraction tell a tie.
  if (q != 0.0 && (std::bit_cast<std::uint64_t>(q) & 0x1fffffffu) == 0x10000000u) return false;
  const auto f = static_cast<float>(q);
  value = negative ? -q : q;
  single = negative ? -f : f;
  return true;
}

// Joins several lambdas into one visitor. A lambda for an exact pointer type wins over the generic
// one, which catches the remaining types.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

}  // namespace

bool parse_integer_field(std::string_view field, long long& value) {
  const std::string s = without_blanks(field);
  std::size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
    // Tested before the multiplication, so that v * 10 + 9 cannot overflow. The largest magnitude
    // accepted is therefore 9223372036854775799.
    if (v > (std::numeric_limits<long long>::max() - 9) / 10) return false;
    v = v * 10 + (s[i] - '0');
  }
  // An empty field or a lone sign never enters the loop and gives 0.
  value = negative ? -v : v;
  return true;
}

bool parse_real_field_by_text(std::string_view field, int implied_decimals, double& value, float& single) {
  const std::string s = without_blanks(field);
  std::size_t i = 0;
  std::string sign;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? "-" : "";
  std::string whole, fraction;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i]))
      (point ? fraction : whole) += s[i];
    else if (s[i] == '.' && !point)
      point = true;
    else
      break;
  }
  if (whole.empty() && fraction.empty()) {
    // An empty field, or one of a sign or a point alone, is zero.
    if (i != s.size()) return false;
    value = 0;
    single = 0;
    return true;
  }
  std::string exponent = "0";
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return false;
    std::string e;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) e += s[i++];
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) e += s[i];
    if (digits == 0 || i != s.size()) return false;
    exponent = e;
  }
  if (!point && implied_decimals > 0) {
    const auto d = static_cast<std::size_t>(implied_decimals);
    if (whole.size() < d) whole.insert(0, d - whole.size(), '0');
    fraction = whole.substr(whole.size() - d);
    whole.resize(whole.size() - d);
  }
  const std::string text = sign + (whole.empty() ? "0" : whole) + "." + fraction + "e" + exponent;
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  single = std::strtof(text.c_str(), nullptr);
  // A value beyond the range of a 32-bit real is an input error, as the
  // run time of the original reports it, never an infinity in the data.
  return std::isfinite(value);
}

bool parse_real_field(std::string_view field, int implied_decimals, double& value, float& single) {
  return plain_decimal(field, implied_decimals, value, single) ||
         parse_real_field_by_text(field, implied_decimals, value, single);
}

bool parse_logical_field(std::string_view field, bool& value) {
  // Only the first letter behind leading blanks and an optional point decides, so ".TRUE." and "T"
  // both give true. A blank field leaves i at npos and fails the size test.
  std::size_t i = field.find_first_not_of(' ');
  if (i != std::string_view::npos && field[i] == '.') ++i;
  if (i >= field.size()) return false;
  const char c = field[i];
  if (c == 't' || c == 'T') return value = true, true;
  if (c == 'f' || c == 'F') return value = false, true;
  return false;
}

bool store_number(const InItem& target, std::string_view field, int implied_decimals) {
  long long n = 0;
  double d = 0;
  float f = 0;
  return std::visit(
      Overload{[&](std::int32_t* x) {
                 // The range is tested on the wide value before the cast, so an overflow is an
                 // error and not a wrapped number.
                 if (!parse_integer_field(field, n) || n < std::numeric_limits<std::int32_t>::min() ||
                     n > std::numeric_limits<std::int32_t>::max())
                   return false;
                 return *x = static_cast<std::int32_t>(n), true;
               },
               [&](std::int16_t* x) {
                 if (!parse_integer_field(field, n) || n < std::numeric_limits<std::int16_t>::min() ||
                     n > std::numeric_limits<std::int16_t>::max())
                   return false;
                 return *x = static_cast<std::int16_t>(n), true;
               },
               [&](float* x) {
                 // "1E39" is finite as a double but infinite as a float, so it is refused here and
                 // accepted for a double target.
                 return parse_real_field(field, implied_decimals, d, f) && std::isfinite(f) && (*x = f, true);
               },
               [&](double* x) { return parse_real_field(field, implied_decimals, d, f) && (*x = d, true); },
               [&](auto) { return false; }},
      target.target());
}

bool store_logical(const InItem& target, std::string_view field) {
  bool* b = std::get_if<bool*>(&target.target()) ? *std::get_if<bool*>(&target.target()) : nullptr;
  return b && parse_logical_field(field, *b);
}

bool store_text(const InItem& target, std::string_view text, bool keep_rightmost) {
  const auto* t = std::get_if<TextTarget>(&target.target());
  if (!t) return false;
  if (t->length == 0) {
    t->text->assign(text);
  } else if (text.size() >= t->length) {
    // For "abcdef" and length 4 this keeps "cdef" with keep_rightmost and "abcd" without it.
    t->text->assign(keep_rightmost ? text.substr(text.size() - t->length) : text.substr(0, t->length));
  } else {
    t->text->assign(text);
    t->text->append(t->length - text.size(), ' ');
  }
  return true;
}

}  // namespace services
