#include "services/realfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace services {
namespace {

// A float has at most 149 binary fractional digits, so this many decimals
// show its exact value.
constexpr int exact_decimals = 150;

std::string fixed(double value, int width, int decimals) {
  const int size = std::snprintf(nullptr, 0, "%#*.*f", width, decimals, value);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%#*.*f", width, decimals, value);
  return text;
}

// True when value lies exactly halfway between two numbers of d decimals.
bool exact_tie(double value, int decimals) {
  if (!std::isfinite(value) || decimals >= exact_decimals) return false;
  const std::string exact = fixed(value, 0, exact_decimals);
  const auto digits = exact.substr(exact.find('.') + 1 + static_cast<std::size_t>(decimals));
  return digits[0] == '5' && digits.find_first_not_of('0', 1) == std::string::npos;
}

}  // namespace

void realfmt(float x, int d, std::string& text, int w, float& r) {
  const int decimals = std::max(d, 0);
  const int field = std::max(w - 1, 0);
  double value = x;
  // Halfway values round away from zero, as every number the system writes.
  if (exact_tie(value, decimals))
    value = std::nextafter(value, value > 0 ? std::numeric_limits<double>::infinity()
                                            : -std::numeric_limits<double>::infinity());
  const std::string written = fixed(value, field, decimals);
  if (static_cast<int>(written.size()) > field) {
    text.assign(static_cast<std::size_t>(field), '*');
    r = x;
  } else {
    text = written;
    r = std::strtof(written.c_str(), nullptr);
  }
  if (w > 0) text += ' ';
}

}  // namespace services
