/*
 * Writes and reads list-directed records. For output, each item is appended to one record by its
 * type, with reals going through shortest. For input, read_list_directed asks a Scanner for one
 * value at a time and stores it into as many targets as its repeat count says. The Scanner fetches
 * records on demand and keeps its position and separator state between calls, so values and nulls
 * may span records.
 */
#include "services/list_directed.h"

#include <charconv>
#include <optional>

#include "services/field_conversion.h"

namespace services {
namespace {

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter fits
// the held type.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

// to_chars without a format gives the shortest text that reads back to the same value; the rest
// only adjusts its look. 100 becomes "100.0", and 1e-05 becomes "1.0E-05".
template <class T>
std::string shortest(T value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string s(buffer, end);
  // These have no digits, so no ".0" may be added.
  if (s == "inf" || s == "-inf" || s == "nan" || s == "-nan") return s;
  const auto e = s.find('e');
  if (e == std::string::npos) return s.find('.') == std::string::npos ? s + ".0" : s;
  s[e] = 'E';
  // Only the part before the exponent is searched for a point, and ".0" goes in front of the "E".
  return s.substr(0, e).find('.') == std::string::npos ? s.insert(e, ".0") : s;
}

// One value of a list-directed input: a constant, a null value, or the
// slash that ends the read.
struct Value {
  enum { constant, null, slash, end_of_file, error } kind;
  std::string text{};
  bool quoted = false;
};

// Walks the records of one list-directed read.
class Scanner {
 public:
  // Keeps a reference, so the record source must outlive the scanner.
  explicit Scanner(const RecordSource& next) : next_(next) {}

  // The next value, with its repeat count.
  Value next(int& repeat) {
    repeat = 1;
    for (;;) {
      if (!have_record_) {
        const IoStatus s = next_(record_);
        if (s != IoStatus::ok) return {s == IoStatus::end_of_file ? Value::end_of_file : Value::error};
        have_record_ = true;
        at_ = 0;
      }
      while (at_ < record_.size() && is_blank(record_[at_])) ++at_;
      if (at_ >= record_.size()) {
        // The end of a record separates like a blank.
        have_record_ = false;
        continue;
      }
      const char c = record_[at_];
      if (c == '/') return {Value::slash};
      if (c == ',') {
        ++at_;
        // A second comma with no value between is a null. The flag stays set, so "1,,,4" gives two
        // nulls.
        if (after_separator_) return {Value::null};
        after_separator_ = true;
        continue;
      }
      after_separator_ = false;
      if (!repeat_count(repeat)) return {Value::error};
      // Without a count this test cannot hold, because the current character is already known to
      // be no blank, comma or slash.
      if (at_ >= record_.size() || ends_value(record_[at_])) return {Value::null};  // "r*" alone: r null values
      return token();
    }
  }

  void value_ended() {
    // A comma right after a value is its separator, not a null.
    while (at_ < record_.size() && is_blank(record_[at_])) ++at_;
    if (at_ < record_.size() && record_[at_] == ',') {
      ++at_;
      after_separator_ = true;
    }
  }

 private:
  // The carriage return counts as a blank, so records with CR LF line ends leave none in a value.
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  static bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

  // The "r*" in front of a value: read before the value itself, so that a
  // quoted text after it keeps its blanks, commas and slashes. False for a
  // count out of range.
  bool repeat_count(int& repeat) {
    std::size_t digits = at_;
    while (digits < record_.size() && record_[digits] >= '0' && record_[digits] <= '9') ++digits;
    // Digits without a "*" are the value itself; at_ is not moved and token reads them again.
    if (digits == at_ || digits >= record_.size() || record_[digits] != '*') return true;
    const auto parsed = std::from_chars(record_.data() + at_, record_.data() + digits, repeat);
    // "0*5" is an error, and so is a count too large for int, such as 99999999999.
    if (parsed.ec != std::errc() || repeat <= 0) return false;
    at_ = digits + 1;
    return true;
  }

  Value token() {
    Value v{Value::constant};
    const char c = record_[at_];
    if (c == '\'' || c == '"') {
      ++at_;
      v.quoted = true;
      for (;;) {
        if (at_ >= record_.size()) {
          // A quoted text goes on in the next record.
          if (next_(record_) != IoStatus::ok) return {Value::error};
          at_ = 0;
          continue;
        }
        const char d = record_[at_++];
        if (d == c) {
          // A doubled quote stands for one quote: 'it''s' gives it's.
          if (at_ < record_.size() && record_[at_] == c) {
            v.text += c;
            ++at_;
            continue;
          }
          break;
        }
        v.text += d;
      }
      return v;
    }
    while (at_ < record_.size() && !ends_value(record_[at_])) v.text += record_[at_++];
    return v;
  }

  const RecordSource& next_;
  std::string record_;
  std::size_t at_ = 0;
  bool have_record_ = false;
  // Starts true, so that a comma at the very beginning yields a null: ",2" skips the first item.
  bool after_separator_ = true;
};

bool store(const InItem& target, const Value& v) {
  if (std::holds_alternative<TextTarget>(target.target())) return store_text(target, v.text);
  if (std::holds_alternative<bool*>(target.target())) return store_logical(target, v.text);
  // A quoted constant is refused for a number, even when it holds digits.
  return !v.quoted && !v.text.empty() && store_number(target, v.text, 0);
}

}  // namespace

std::string shortest_real(float value) { return shortest(value); }
std::string shortest_real(double value) { return shortest(value); }

std::string list_directed_record(OutList items) {
  std::string record = " ";
  bool at_start = true;
  for (const OutItem& item : items) {
    const auto number = [&](const std::string& text) {
      // Only the first item goes without this blank, since the record already opens with one. A
      // number after a text gets it: "x=" and 12.5 give " x= 12.5".
      if (!at_start) record += ' ';
      record += text;
    };
    std::visit(Overload{[&](std::int32_t v) { number(std::to_string(v)); },
                        [&](std::int16_t v) { number(std::to_string(v)); },
                        [&](float v) { number(shortest_real(v)); }, [&](double v) { number(shortest_real(v)); },
                        [&](bool v) { number(v ? "T" : "F"); }, [&](const std::string& v) { record += v; },
                        [&](const PaddedText& v) {
                          // Cut or filled with blanks to exactly the given length: "ab" with
                          // length 4 gives "ab  ".
                          std::string t = v.text.substr(0, std::min(v.text.size(), v.length));
                          t.resize(v.length, ' ');
                          record += t;
                        },
                        [&](std::span<const std::uint8_t> v) { record.append(v.begin(), v.end()); }},
               item.value());
    at_start = false;
  }
  return record;
}

IoStatus read_list_directed(const RecordSource& next, InList targets) {
  Scanner scanner(next);
  std::size_t item = 0;
  while (item < targets.size()) {
    int repeat = 1;
    const Value v = scanner.next(repeat);
    switch (v.kind) {
      case Value::slash:
        // The remaining targets keep the values they had.
        return IoStatus::ok;
      case Value::end_of_file:
        return IoStatus::end_of_file;
      case Value::error:
        return IoStatus::error;
      case Value::null:
        // Null values skip their targets unchanged. The count may carry item past the end, which
        // just ends the loop.
        item += static_cast<std::size_t>(repeat);
        break;
      case Value::constant:
        // Repeats beyond the last target are dropped: "3*7" for two items stores two.
        for (int r = 0; r < repeat && item < targets.size(); ++r)
          if (!store(targets[item++], v)) return IoStatus::error;
        scanner.value_ended();
        break;
    }
  }
  return IoStatus::ok;
}

IoStatus try_read_internal_list(std::string_view text, InList targets) {
  // The text serves as a single record; asking for a second one reports the end of file.
  bool given = false;
  return read_list_directed(
      [&](std::string& record) {
        if (given) return IoStatus::end_of_file;
        given = true;
        record.assign(text);
        return IoStatus::ok;
      },
      targets);
}

}  // namespace services
