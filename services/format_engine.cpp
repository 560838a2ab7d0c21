/*
 * Turns format text into a flat list of descriptors and walks that list to write items into
 * records or to read records into targets. Each walk gets its list through a cache keyed by the
 * text, the one state that calls share. Data descriptors use up one item each, while literals,
 * skips and slashes only shape the record. When the list ends with items left over, the walk
 * starts a new record and goes back to the reversion point. Fixed-point values are edited in
 * integer arithmetic where they fit and through snprintf otherwise, and a result too wide for its
 * field becomes asterisks.
 */
#include "services/format_engine.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "services/field_conversion.h"
#include "services/program_stop.h"

namespace services {
namespace {

// The order matters: is_data() takes everything up to logical as a descriptor that uses up an
// item, so a new data kind belongs before skip.
enum class Kind { integer, fixed, exponent, text, logical, skip, literal, slash };

// Some fields serve two kinds: width is the number of places for a skip, and decimals is the least
// number of digits for an integer (I6.3).
struct Descriptor {
  Kind kind;
  int width = -1;  // -1: none given (A)
  int decimals = 0;
  int exponent_digits = 0;
  char letter = 'E';
  std::string literal{};
  bool is_data() const { return kind <= Kind::logical; }
};

// A format flattened: repeats expanded, the group that reversion goes back
// to remembered by its first descriptor.
struct Format {
  std::vector<Descriptor> items;
  // Index into items; it stays 0 when the format has no inner group, so reversion then repeats the
  // whole list.
  std::size_t reversion = 0;
  // Without a data descriptor from the reversion point on, going back would use up no item and the
  // walk would not end; both walks test this first.
  bool data_after_reversion = false;
};

// Bounds what nested repeats can expand to: 1000(1000(I1)) would need a million descriptors and is
// refused.
constexpr std::size_t max_descriptors = 100000;

// Recursive descent over one text: list() reads up to a closing parenthesis, item() reads one
// entry and calls list() again for a group. The position only moves forward, so a parser serves
// for one parse, and the viewed text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::optional<Format> parse() {
    Format format;
    skip_blanks();
    if (!eat('(')) return std::nullopt;
    if (!list(format.items, 0, &format.reversion)) return std::nullopt;
    skip_blanks();
    // Anything but blanks after the closing parenthesis makes the whole format invalid.
    if (at_ != s_.size()) return std::nullopt;
    for (std::size_t i = format.reversion; i < format.items.size(); ++i)
      format.data_after_reversion |= format.items[i].is_data();
    return format;
  }

 private:
  void skip_blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
  }
  // Gives the next character in upper case with blanks passed over, or '\0' at the end of the
  // text. Only the blanks are used up. Literals read s_ directly instead, to keep their blanks and
  // case.
  char peek() {
    skip_blanks();
    return at_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[at_]))) : '\0';
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  // Gives -1 when no digit follows, which callers tell apart from a written 0. Reading stops once
  // n reaches 100000, so the result stays at or below 999999 and int cannot overflow.
  int number() {
    skip_blanks();
    if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return -1;
    int n = 0;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_])) && n < 100000) n = n * 10 + (s_[at_++] - '0');
    return n;
  }

  static bool append(std::vector<Descriptor>& out, const std::vector<Descriptor>& part, int repeat) {
    // Checked before anything is copied, so an oversized repeat costs no memory.
    if (out.size() + part.size() * static_cast<std::size_t>(repeat) > max_descriptors) return false;
    for (int r = 0; r < repeat; ++r) out.insert(out.end(), part.begin(), part.end());
    return true;
  }

  // Items up to the closing parenthesis; at level 0 also notes where the
  // last group begins.
  bool list(std::vector<Descriptor>& out, int level, std::size_t* reversion) {
    // An empty list is accepted.
    if (eat(')')) return true;
    for (;;) {
      if (!item(out, level, reversion)) return false;
      if (eat(')')) return true;
      // The comma is optional, as in (1X'ab'I3), but one directly before the closing parenthesis
      // is refused below.
      eat(',');
      if (peek() == ')') return false;
    }
  }

  bool item(std::vector<Descriptor>& out, int level, std::size_t* reversion) {
    const char c = peek();
    if (c == '\'' || c == '"') return literal(out);
    if (c == '/') {
      ++at_;
      out.push_back({Kind::slash});
      return true;
    }
    const int count = number();
    // A repeat of 0 is an error, while a missing one (-1) counts as 1.
    if (count == 0) return false;
    const int repeat = count < 0 ? 1 : count;
    const char d = peek();
    if (d == '(') {
      ++at_;
      // Bounds the recursion, and with it the stack that a deeply nested text can use.
      if (level > 20) return false;
      std::vector<Descriptor> group;
      if (!list(group, level + 1, nullptr)) return false;
      // Nested lists get a null pointer, so only groups at the outer level are noted, and a later
      // one overwrites an earlier one. In (I2,2(F6.1),3(A4,1X)) the result is 3, the first copy of
      // the last group, so that reversion runs through all its repeats again.
      if (reversion) *reversion = out.size();
      return append(out, group, repeat);
    }
    if (d == '/') {
      ++at_;
      return append(out, {{Kind::slash}}, repeat);
    }
    if (d == 'X') {
      ++at_;
      Descriptor x{Kind::skip};
      // The count of an X is its width, not a repeat: 5X becomes one descriptor.
      x.width = repeat;
      out.push_back(x);
      return true;
    }
    // At the end of the text d is '\0' and this steps past it; the default case then fails the
    // parse before s_ is read again.
    ++at_;
    Descriptor desc{Kind::integer};
    switch (d) {
      case 'I': desc.kind = Kind::integer; break;
      case 'F': desc.kind = Kind::fixed; break;
      case 'E': desc.kind = Kind::exponent; break;
      case 'D': desc.kind = Kind::exponent; desc.letter = 'D'; break;
      case 'A': desc.kind = Kind::text; break;
      case 'L': desc.kind = Kind::logical; break;
      default: return false;
    }
    desc.width = number();
    // Only A may stand without a width; a written width of 0 is refused for all.
    if (desc.width == 0 || (desc.width < 0 && desc.kind != Kind::text)) return false;
    if (desc.kind == Kind::fixed || desc.kind == Kind::exponent) {
      if (!eat('.') || (desc.decimals = number()) < 0) return false;
      // An E right after the decimals belongs to this descriptor, as in E12.4E3, so a following E
      // descriptor needs a comma before it.
      if (desc.kind == Kind::exponent && peek() == 'E') {
        ++at_;
        if ((desc.exponent_digits = number()) <= 0) return false;
      }
    } else if (desc.kind == Kind::integer && eat('.')) {
      // I6.3 writes 7 as "   007"; the 3 is kept in decimals.
      if ((desc.decimals = number()) < 0) return false;
    }
    return append(out, {desc}, repeat);
  }

  bool literal(std::vector<Descriptor>& out) {
    const char quote = s_[at_++];
    Descriptor lit{Kind::literal};
    for (;;) {
      if (at_ >= s_.size()) return false;
      const char c = s_[at_++];
      if (c == quote) {
        // A doubled quote stands for one quote character: 'it''s' gives it's. The other kind of
        // quote is ordinary text.
        if (at_ < s_.size() && s_[at_] == quote) {
          lit.literal += quote;
          ++at_;
          continue;
        }
        break;
      }
      lit.literal += c;
    }
    out.push_back(std::move(lit));
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

// Looked up by the text as the caller holds it, without a copy per statement.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using FormatCache = std::unordered_map<std::string, std::shared_ptr<const Format>, TextHash, std::equal_to<>>;

// Built at the first call and kept for the rest of the run; entries leave only through
// reset_format_cache().
FormatCache& cache() {
  static FormatCache formats;
  return formats;
}

// Returns null for a bad format, which is not stored and so is parsed again at the next call. The
// shared pointer keeps the list alive for a caller even when the cache is cleared in the meantime.
std::shared_ptr<const Format> parsed(std::string_view text) {
  auto& formats = cache();
  if (auto it = formats.find(text); it != formats.end()) return it->second;
  auto format = Parser(text).parse();
  if (!format) return nullptr;
  auto shared = std::make_shared<const Format>(std::move(*format));
  formats.emplace(std::string(text), shared);
  return shared;
}

// Expects a width of 0 or more: a negative one would turn into a huge size. A text that is too
// long gives a full field of asterisks, not a cut text.
std::string right_justified(std::string s, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (s.size() > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

// The first call only measures, the second writes. The form must take an int precision and then a
// double. The extra byte in the size is for the terminating null, which falls on the string's own.
std::string printed(const char* form, int precision, double value) {
  const int n = std::snprintf(nullptr, 0, form, precision, value);
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, form, precision, value);
  return s;
}

// Drops the last digit of a decimal string and rounds the rest away from
// zero (the dropped digit is an exact tie's 5).
std::string rounded_up_without_last(std::string s) {
  s.pop_back();
  // With the only decimal gone the point goes too: "9.5" becomes "9", and the carry below makes it
  // "10".
  if (!s.empty() && s.back() == '.') s.pop_back();
  std::size_t i = s.size();
  while (i > 0) {
    --i;
    if (s[i] == '.') continue;
    if (s[i] != '9') {
      ++s[i];
      return s;
    }
    s[i] = '0';
  }
  // Reached only when every digit was 9 and is now 0, so the result is one digit longer.
  return "1" + s;
}

// Number of binary digits after the point in the exact value of |v|.
int fraction_bits(double v) {
  // Writes v as an integer of 53 bits times 2^(exp - 53) and strips the trailing zero bits. For
  // 0.125 the integer is 2^52 and bits starts at 55; 52 halvings leave 3. Expects v to be zero or
  // positive.
  int exp = 0;
  const double m = std::frexp(v, &exp);
  auto mantissa = static_cast<unsigned long long>(std::ldexp(m, 53));
  if (mantissa == 0) return 0;
  int bits = 53 - exp;
  while (bits > 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    --bits;
  }
  return bits < 0 ? 0 : bits;
}

// |v| with `decimals` digits after the point. A binary value with exactly
// decimals + 1 fraction bits ends in the digit 5 there: an exact tie,
// which goes away from zero; any other value prints correctly rounded.
std::string fixed_digits(double a, int decimals) {
  // For 0.125 with two decimals there are 3 fraction bits, so "0.125" is printed in full and
  // becomes "0.13"; printing two decimals directly may round the tie to the even "0.12". With no
  // decimals the point is put back, so 2.5 gives "3.".
  if (fraction_bits(a) == decimals + 1) {
    std::string s = rounded_up_without_last(printed("%.*f", decimals + 1, a));
    return decimals == 0 ? s + "." : s;
  }
  std::string s = printed("%.*f", decimals, a);
  return decimals == 0 ? s + "." : s;
}

// The `digits` significant digits of |v| (ties away from zero) and the
// decimal exponent of the form 0.ddd x 10^e.
std::string significant_digits(double a, int digits, int& exponent) {
  // Zero has no leading digit to scale by, so its digits and exponent are set directly.
  if (a == 0) {
    exponent = 0;
    return std::string(static_cast<std::size_t>(digits), '0');
  }
  std::string s = printed("%.*e", digits, a);  // one digit more than asked
  std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
  // The printed form has one digit before the point, the wanted form none: 1.25e+02 is 0.125 x
  // 10^3, hence the added 1.
  exponent = std::atoi(s.c_str() + e + 1) + 1;
  const bool candidate = mantissa.back() == '5';
  bool tie = false;
  // The last digit 5 may itself come from rounding, so only the full expansion can prove a tie. A
  // double has fewer than 780 significant digits, so this print is exact, and the tie holds when
  // nothing but zeros follow the extra digit.
  if (candidate) {
    const std::string exact = printed("%.*e", 780, a);
    tie = exact.find_first_not_of('0', static_cast<std::size_t>(digits) + 2) == exact.find('e');
  }
  if (tie) {
    mantissa = rounded_up_without_last(mantissa);
    // A carry through all nines adds a digit: 9.5 to one digit becomes "10", which is cut to "1"
    // while the exponent goes from 1 to 2.
    if (mantissa.size() > static_cast<std::size_t>(digits)) {
      mantissa.pop_back();
      ++exponent;
    }
    return mantissa;
  }
  // Printed afresh from the value, since rounding the longer text again could round twice. The
  // exponent is read again too: 9.96 has exponent 1 at three digits but gives 1.0e+01, so exponent
  // 2, at two.
  s = printed("%.*e", digits - 1, a);
  e = s.find('e');
  exponent = std::atoi(s.c_str() + e + 1) + 1;
  return digits == 1 ? s.substr(0, 1) : s.substr(0, 1) + s.substr(2, e - 2);
}

constexpr unsigned long long powers_of_ten[] = {1ULL,
                                                1'0ULL,
                                                1'00ULL,
                                                1'000ULL,
                                                1'0000ULL,
                                                1'00000ULL,
                                                1'000000ULL,
                                                1'0000000ULL,
                                                1'00000000ULL,
                                                1'000000000ULL,
                                                1'0000000000ULL,
                                                1'00000000000ULL,
                                                1'000000000000ULL,
                                                1'0000000000000ULL,
                                                1'00000000000000ULL,
                                                1'000000000000000ULL,
                                                1'0000000000000000ULL,
                                                1'00000000000000000ULL,
                                                1'000000000000000000ULL};
// The last index of the table above. A 53-bit mantissa times 10^18 stays below 2^113, so the
// product fits in 128 bits.
constexpr int most_decimals_in_integers = 18;

// The field of edit_fixed for a finite value in integer arithmetic: the
// exact binary value times 10^decimals, rounded half away from zero, gives
// every digit. False when the value or the field is too large for that;
// the caller then prints it the long way.
bool integer_fixed_field(double value, int width, int decimals, std::string& field) {
  const double a = std::fabs(value);
  // The decimals are tested first because they index the table in the second test. The bound 10^19
  // leaves room below 2^64 for q and its rounding.
  if (decimals > most_decimals_in_integers ||
      !(a * static_cast<double>(powers_of_ten[decimals]) < 1e19))
    return false;
  // a = mantissa / 2^shift, from the fields of the binary value.
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int biased_exponent = static_cast<int>(bits >> 52);  // the sign bit is clear
  unsigned long long mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // below the normal range
  if (biased_exponent != 0) {
    // Normal values have a leading 1 bit that is not stored; values below the normal range lack it
    // and share the fixed shift 1074.
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - biased_exponent;
  }
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * powers_of_ten[decimals];
  unsigned long long q = 0;
  if (shift <= 0) {
    q = static_cast<unsigned long long>(scaled << -shift);  // below 10^19 by the test above
  } else if (shift < 128) {
    q = static_cast<unsigned long long>(scaled >> shift);
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    // The shift is at least 1 here, so half a unit is a whole number and the comparison is exact.
    if (rest >= static_cast<unsigned __int128>(1) << (shift - 1)) ++q;
  }  // else below 2^113 / 2^128: less than half a unit, rounds to 0

  // Sign, integer digits, point, decimals, from the right.
  char text[48];
  char* end = text + sizeof text;
  char* at = end;
  unsigned long long integer_part = q / powers_of_ten[decimals];
  unsigned long long decimal_part = q % powers_of_ten[decimals];
  // Writes exactly as many digits as asked, which keeps the zeros after the point: 5 units at
  // three decimals give "005".
  for (int i = 0; i < decimals; ++i) {
    *--at = static_cast<char>('0' + decimal_part % 10);
    decimal_part /= 10;
  }
  *--at = '.';
  // Runs at least once, so that an integer part of 0 still gives its "0".
  do {
    *--at = static_cast<char>('0' + integer_part % 10);
    integer_part /= 10;
  } while (integer_part != 0);
  // A value that rounds to zero loses its sign: -0.0004 with three decimals is "0.000".
  const bool negative = std::signbit(value) && q != 0;
  if (negative) *--at = '-';
  auto length = static_cast<std::size_t>(end - at);
  const auto w = static_cast<std::size_t>(width);
  // The zero before the point is optional when the field is too narrow.
  if (length > w) {
    const std::size_t zero = negative ? 1 : 0;
    // The length test keeps "0." whole, since a lone point would show no digit; at width 1 it
    // turns into an asterisk below.
    if (at[zero] == '0' && at[zero + 1] == '.' && length > 2 + zero) {
      // The sign moves onto the dropped zero, so "-0.500" becomes "-.500" without shifting the
      // digits.
      if (negative) at[1] = '-';
      ++at;
      --length;
    }
  }
  if (length > w) {
    field.assign(w, '*');
  } else {
    field.assign(w - length, ' ');
    field.append(at, length);
  }
  return true;
}

// A field narrower than the word gets asterisks, like any other value that is too long.
std::string not_finite(double value, int width) {
  return right_justified(std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf", width);
}

// Joins several lambdas into one visitor. Where a plain lambda matches as well as the generic one,
// the plain one is chosen, so text and bytes do not end up in the branch for numbers.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

// Aw with a shorter text right-justifies it; a longer text gives its first
// w characters; A alone writes the text at its length.
bool edit_text(const Descriptor& d, const std::string& text, std::string& field) {
  if (d.kind != Kind::text) return false;
  const auto w = static_cast<std::size_t>(d.width);
  if (d.width < 0 || w == text.size())
    field = text;
  else if (w < text.size())
    field = text.substr(0, w);
  else
    field = std::string(w - text.size(), ' ') + text;
  return true;
}

// Item and descriptor must agree in kind; nothing is converted, so an integer under F gives false
// and the caller reports an error.
bool edit_output(const Descriptor& d, const OutItem& item, std::string& field) {
  return std::visit(
      Overload{[&](auto number) -> bool {
                 using T = decltype(number);
                 // Tested before the integers because bool is an integral type too and would
                 // otherwise be taken by I.
                 if constexpr (std::is_same_v<T, bool>) {
                   if (d.kind != Kind::logical) return false;
                   field = right_justified(number ? "T" : "F", d.width);
                 } else if constexpr (std::is_integral_v<T>) {
                   if (d.kind != Kind::integer) return false;
                   field = edit_integer(number, d.width, d.decimals);
                 } else {
                   if (d.kind == Kind::fixed)
                     field = edit_fixed(number, d.width, d.decimals);
                   else if (d.kind == Kind::exponent)
                     field = edit_exponent(number, d.width, d.decimals, d.exponent_digits, d.letter);
                   else
                     return false;
                 }
                 return true;
               },
               [&](const std::string& text) { return edit_text(d, text, field); },
               [&](const PaddedText& text) {
                 // The text is first cut or padded to its declared length, so that Aw justifies
                 // the full length with its trailing blanks.
                 std::string t = text.text.substr(0, std::min(text.text.size(), text.length));
                 t.resize(text.length, ' ');
                 return edit_text(d, t, field);
               },
               [&](std::span<const std::uint8_t> bytes) {
                 return edit_text(d, std::string(bytes.begin(), bytes.end()), field);
               }},
      item.value());
}

}  // namespace

namespace {

bool is_numeric(Kind k) { return k == Kind::integer || k == Kind::fixed || k == Kind::exponent; }

// Input fields beyond the end of the record read as blanks.
std::string take_field(const std::string& record, std::size_t& at, std::size_t width, bool numeric) {
  // substr throws when the start lies beyond the end, which skips can bring about, hence the test.
  std::string field = at < record.size() ? record.substr(at, width) : std::string();
  std::size_t used = width;
  if (numeric) {
    // A comma ends a numeric field before its width.
    if (const auto comma = field.find(','); comma != std::string::npos) {
      field.resize(comma);
      // The comma is used up with the field: in "12,34" a field of width 5 gives "12" and the next
      // one starts at the 3.
      used = comma + 1;
    }
  }
  // Text fields are filled up to their width; numeric ones stay as short as they were found.
  field.resize(std::max(field.size(), numeric ? field.size() : width), ' ');
  at += used;
  return field;
}

// Gives 0 for a target that is not text, which the reader takes as no length of its own.
std::size_t text_length(const InItem& target) {
  const auto* t = std::get_if<TextTarget>(&target.target());
  return t ? t->length : 0;
}

}  // namespace

std::string edit_integer(long long value, int width, int min_digits) {
  // Negating in unsigned arithmetic also works for the least long long, whose magnitude has no
  // signed form.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < static_cast<std::size_t>(min_digits))
    digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
  return right_justified(value < 0 ? "-" + digits : digits, width);
}

// The integer path refuses large values and long decimals; the printed path then applies the same
// rules for rounding, sign and leading zero. A change to one of them belongs in both, or the field
// would depend on the size of the value.
std::string edit_fixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return not_finite(value, width);
  if (std::string field; integer_fixed_field(value, width, decimals, field)) return field;
  return printed_fixed(value, width, decimals);
}

std::string printed_fixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return not_finite(value, width);
  std::string digits = fixed_digits(std::fabs(value), decimals);
  // Looks for a nonzero digit in the rounded text, so a negative value that came out as zero gets
  // no sign.
  const bool negative = std::signbit(value) && digits.find_first_of("123456789") != std::string::npos;
  if (negative) digits.insert(0, "-");
  // The zero before the point is optional when the field is too narrow.
  if (digits.size() > static_cast<std::size_t>(width)) {
    const std::size_t zero = negative ? 1 : 0;
    if (digits.compare(zero, 2, "0.") == 0 && digits.size() > 2 + zero) digits.erase(zero, 1);
  }
  return right_justified(digits, width);
}

// Writes 0.ddd and an exponent. Without a given exponent width, up to two digits follow the
// letter, and three digits take the letter's place: 1e-200 with three digits is "0.100-199". With
// a given width the letter stays, and an exponent that does not fit fills the field with
// asterisks.
std::string edit_exponent(double value, int width, int digits, int exponent_digits, char letter) {
  if (!std::isfinite(value)) return not_finite(value, width);
  if (digits <= 0) return std::string(static_cast<std::size_t>(width), '*');
  int exponent = 0;
  const std::string mantissa = significant_digits(std::fabs(value), digits, exponent);
  const int magnitude = std::abs(exponent);
  std::string exp = std::to_string(magnitude);
  const std::size_t e_width = exponent_digits > 0 ? static_cast<std::size_t>(exponent_digits) : 2;
  if (exp.size() < e_width) exp.insert(0, e_width - exp.size(), '0');
  std::string tail;
  if (exponent_digits > 0) {
    if (exp.size() > e_width) return std::string(static_cast<std::size_t>(width), '*');
    tail = std::string(1, letter) + (exponent < 0 ? "-" : "+") + exp;
  } else if (magnitude <= 99) {
    tail = std::string(1, letter) + (exponent < 0 ? "-" : "+") + exp;
  } else if (magnitude <= 999) {
    tail = (exponent < 0 ? "-" : "+") + exp;
  } else {
    return std::string(static_cast<std::size_t>(width), '*');
  }
  const bool negative = std::signbit(value) && value != 0;
  std::string s = std::string(negative ? "-" : "") + "0." + mantissa + tail;
  // Drops the zero before the point when the text is too long; if that is not enough, the next
  // line gives asterisks.
  if (s.size() > static_cast<std::size_t>(width)) s.erase(negative ? 1 : 0, 1);
  return right_justified(s, width);
}

// Replaces the contents of records. After an error it may still hold the records finished before
// the bad item, so the status must be looked at first.
IoStatus format_records(std::string_view text, OutList items, std::vector<std::string>& records) {
  records.clear();
  const auto format = parsed(text);
  if (!format) return IoStatus::error;
  constexpr std::size_t usual_length = 80;  // room for a record without growing it piece by piece
  std::string record;
  record.reserve(usual_length);
  std::size_t pending_blanks = 0;  // nX only moves; blanks appear when something follows
  std::size_t next = 0;
  std::size_t i = 0;
  std::string field;
  for (;;) {
    if (i == format->items.size()) {
      // With all items written the end of the list ends the output. Otherwise (I3) with three
      // items goes round again and gives three records.
      if (next == items.size()) break;
      if (!format->data_after_reversion) return IoStatus::error;
      // The moved-from string is cleared to put it back into a known state before it is filled
      // again.
      records.push_back(std::move(record));
      record.clear();
      record.reserve(usual_length);
      pending_blanks = 0;
      i = format->reversion;
      continue;
    }
    const Descriptor& d = format->items[i++];
    if (d.is_data()) {
      // Output stops at the first data descriptor without an item, so ('a',I2,'b') with no items
      // writes only "a".
      if (next == items.size()) break;
      if (!edit_output(d, items[next++], field)) return IoStatus::error;
    } else if (d.kind == Kind::literal) {
      field = d.literal;
    } else if (d.kind == Kind::skip) {
      pending_blanks += static_cast<std::size_t>(d.width);
      continue;
    } else {
      records.push_back(std::move(record));
      record.clear();
      record.reserve(usual_length);
      pending_blanks = 0;
      continue;
    }
    record.append(pending_blanks, ' ');
    pending_blanks = 0;
    record += field;
  }
  // The last record counts even when empty: (/) with no items gives two empty records.
  records.push_back(std::move(record));
  return IoStatus::ok;
}

// Takes the first record before looking at the targets, so one is used up even when there are
// none. Slashes and reversion ask for further ones. A status other than ok from the source is
// passed on as it is, and targets stored by then keep their values.
IoStatus read_formatted_records(std::string_view text, const RecordSource& next_record, InList targets) {
  const auto format = parsed(text);
  if (!format) return IoStatus::error;
  std::string record;
  if (const IoStatus s = next_record(record); s != IoStatus::ok) return s;
  std::size_t at = 0;
  std::size_t next = 0;
  std::size_t i = 0;
  for (;;) {
    if (i == format->items.size()) {
      if (next == targets.size()) break;
      if (!format->data_after_reversion) return IoStatus::error;
      i = format->reversion;
      if (const IoStatus s = next_record(record); s != IoStatus::ok) return s;
      at = 0;
      continue;
    }
    const Descriptor& d = format->items[i++];
    if (d.kind == Kind::slash) {
      if (const IoStatus s = next_record(record); s != IoStatus::ok) return s;
      at = 0;
    } else if (d.kind == Kind::skip) {
      at += static_cast<std::size_t>(d.width);
    } else if (d.kind == Kind::literal) {
      // A literal in an input format only skips as many characters as it has; the record is not
      // compared with it.
      at += d.literal.size();
    } else {
      if (next == targets.size()) break;
      const InItem& target = targets[next++];
      std::size_t width = static_cast<std::size_t>(d.width);
      // A without a width takes the length of the text target, or what is left of the record when
      // there is no such length.
      if (d.width < 0) width = text_length(target) ? text_length(target) : record.size() - std::min(at, record.size());
      const std::string field = take_field(record, at, width, is_numeric(d.kind));
      // For an integer descriptor decimals means the least number of digits, which has no meaning
      // on input, so 0 is passed instead.
      const bool stored = d.kind == Kind::text      ? store_text(target, field, true)
                          : d.kind == Kind::logical ? store_logical(target, field)
                                                    : store_number(target, field, d.kind == Kind::integer ? 0 : d.decimals);
      if (!stored) return IoStatus::error;
    }
  }
  return IoStatus::ok;
}

// Expects a format that gives exactly one record; a slash or a reversion makes more and leads to
// the run-time error.
std::string format_text(std::string_view format, OutList items) {
  std::vector<std::string> records;
  if (format_records(format, items, records) != IoStatus::ok || records.size() != 1)
    run_time_error("internal write", 0, "(internal)", "bad format or item");
  return records.front();
}

// The buffer keeps its length: a shorter record is filled up with blanks, a longer one is an
// error, not a cut. On failure the buffer is left as it was.
IoStatus try_write_internal(std::string& buffer, std::string_view format, OutList items) {
  std::vector<std::string> records;
  if (const IoStatus s = format_records(format, items, records); s != IoStatus::ok) return s;
  if (records.size() != 1 || records.front().size() > buffer.size()) return IoStatus::error;
  const std::size_t length = buffer.size();
  buffer = records.front();
  buffer.resize(length, ' ');
  return IoStatus::ok;
}

// The text serves as a single record. A slash or a reversion asks for a second one and gets
// end_of_file.
IoStatus try_read_internal(std::string_view text, std::string_view format, InList targets) {
  bool given = false;
  return read_formatted_records(
      format,
      [&](std::string& record) {
        if (given) return IoStatus::end_of_file;
        given = true;
        record.assign(text);
        return IoStatus::ok;
      },
      targets);
}

// The same read for callers without a status to look at: a failure goes to run_time_error, with
// the end of the text told apart from a bad field.
void read_internal(std::string_view text, std::string_view format, InList targets) {
  const IoStatus s = try_read_internal(text, format, targets);
  if (s != IoStatus::ok)
    run_time_error("internal read", 0, "(internal)", s == IoStatus::end_of_file ? "end of file" : "bad field or format");
}

// Formats still in use by a walk stay alive through its own shared pointer; later calls parse
// their text again.
void reset_format_cache() { cache().clear(); }

}  // namespace services
