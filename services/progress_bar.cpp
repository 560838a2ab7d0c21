/*
 * Turns current and total into a count of 0 to 30 stars and writes only when that count grows. The
 * last count lives in one file-level variable, so a program can have one bar in progress at a
 * time.
 */
#include "services/progress_bar.h"

#include <cstdlib>
#include <string>

#include "services/command_interpreter.h"
#include "services/console.h"

namespace services {
namespace {

constexpr int full_bar = 30;
int stars_shown = 0;

}  // namespace

void progress_bar(int total, int current) {
  const long long t = total <= 0 ? 1 : total;
  // In 64 bits: the share of a large count must not overflow.
  const long long share = std::llabs(static_cast<long long>(current) * full_bar / t);
  const int c = share > full_bar ? full_bar : static_cast<int>(share);

  if (current == 0) {
    console_raw("\r 10-20-30-40-50-60-70-80-90-100%\n\n");
    stars_shown = 0;
  }
  // The closing carriage return lets the next, longer bar overwrite this one: 50 of 100 gives 50 *
  // 30 / 100 = 15 stars.
  if (c > stars_shown) console_raw("\r " + std::string(static_cast<std::size_t>(c), '*') + (c == full_bar ? "\r\n\n" : "\r"));
  stars_shown = c;
}

void progress_cr() { console_raw("\r"); }

void console_clear() {
  console_flush();
  run_command("clear");
}

void reset_progress_bar() { stars_shown = 0; }

}  // namespace services
