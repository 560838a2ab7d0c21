#include "services/units.h"

#include <cstdlib>

#include "services/realfmt.h"
#include "services/run_stop_seam.h"
#include "services/text_helpers.h"
#include "services/text_names_seam.h"
#include "services/zone_units_seam.h"

namespace services {
namespace {

using ext = double;

constexpr std::size_t expansion_room = 200;
constexpr int gap_width = 10;
constexpr int gap_decimals = 3;
constexpr std::size_t gap_label_width = 20;

struct UnitsCache {
  int kind = 0;  // never 0 once read
  float scale = 1.0f;
};

UnitsCache& units_cache() {
  static UnitsCache cache;
  return cache;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A real constant of a list: sign, digits with at most one point (at least
// one digit), and an exponent letter E, D or Q with an optionally signed
// integer. Returns the text in the form strtof takes, or "" when it is none.
std::string real_constant(std::string_view item) {
  std::string text;
  std::size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    if (item[i] == '-') text += '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (; i < item.size() && (is_digit(item[i]) || (item[i] == '.' && !point)); ++i) {
    point = point || item[i] == '.';
    digits += is_digit(item[i]) ? 1 : 0;
    text += item[i];
  }
  if (digits == 0) return "";
  if (i == item.size()) return text;
  const char letter = upchar(item[i]);
  if (letter != 'E' && letter != 'D' && letter != 'Q') return "";
  text += 'e';
  ++i;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) text += item[i++];
  const std::size_t exponent_start = i;
  for (; i < item.size() && is_digit(item[i]); ++i) text += item[i];
  return i == item.size() && i > exponent_start ? text : "";
}

}  // namespace

void units_get(int& kind, float& scale) {
  UnitsCache& cache = units_cache();
  if (cache.kind == 0) {
    std::string value;
    texts_expand_path("$TSLUNITS", value, expansion_room + 1);
    cache.kind = value == "inch" ? unit_inch : unit_millimetre;
    float stored = 0.0f;
    const int found = zone_read_scale(stored);
    cache.scale = found >= 0 && stored > 0.0f ? stored : 1.0f;
  }
  kind = cache.kind;
  scale = cache.scale;
}

void getunits(int& kind) {
  float scale = 1.0f;
  units_get(kind, scale);
}

void getscale(float& scale) {
  int kind = 0;
  units_get(kind, scale);
}

void unitfactor(float& f) {
  int kind = 0;
  float scale = 1.0f;
  units_get(kind, scale);
  f = static_cast<float>(ext{kindfactor(kind)} / ext{scale});
}

float kindfactor(int kind) { return kind == unit_inch ? 0.03937008f : 1.0f; }

int kindcode(int kind) { return kind == unit_inch ? unit_inch : unit_millimetre; }

void getgap(float& gap) {
  std::string text;
  if (zone_read_gap(text) < 0) {
    gap = 0.0f;
    return;
  }
  read_gap_record(text, gap);
}

int gap_put(float gap) { return zone_write_gap(gap_record_text(gap)); }

std::string gap_record_text(float gap) {
  std::string value;
  float written = 0.0f;
  realfmt(gap, gap_decimals, value, gap_width + 1, written);
  std::string label(gap_label_width, ' ');
  assign_padded(label, "   gap");
  std::string text(zone_gap_text_length, ' ');
  assign_padded(text, value.substr(0, gap_width) + label);
  return text;
}

void read_gap_record(std::string_view text, float& gap) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) input_error("the zone gap", text);
  std::size_t end = i;
  while (end < text.size() && !is_separator(text[end])) ++end;
  std::string_view item = text.substr(i, end - i);
  // "r*value" repeats a value; "r*" and an empty item are null values.
  if (const auto star = item.find('*'); star != std::string_view::npos) {
    const std::string_view count = item.substr(0, star);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos ||
        count.find_first_not_of('0') == std::string_view::npos)
      input_error("the zone gap", text);
    item.remove_prefix(star + 1);
  }
  if (item.empty()) return;
  const std::string constant = real_constant(item);
  if (constant.empty()) input_error("the zone gap", text);
  gap = std::strtof(constant.c_str(), nullptr);
}

void reset_units() { units_cache() = UnitsCache{}; }

}  // namespace services
