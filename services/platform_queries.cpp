/*
 * Answers with readings from the platform layer or with fixed codes; only the processor count is
 * kept between calls.
 */
#include "services/platform_queries.h"

namespace services {
namespace {
// 0 means not asked yet, which no real count can be, since processor_count gives at least 1.
int known_cpu_count = 0;
}

CalendarTime local_date_time() { return local_calendar_time(); }

void ostime(int& hour, int& minute, int& second) {
  // One reading for all three values, so they belong to the same second.
  const CalendarTime now = local_calendar_time();
  hour = now.hour;
  minute = now.minute;
  second = now.second;
}

void osdate(int& day, int& month, int& year) {
  const CalendarTime now = local_calendar_time();
  day = now.day;
  month = now.month;
  year = now.year;
}

void platform_code(int& code) { code = 4; }
void system_kind(int& kind) { kind = 1; }

int cpu_count() {
  if (known_cpu_count == 0) known_cpu_count = processor_count();
  return known_cpu_count;
}

int cpu_count_f() { return cpu_count(); }
int os_minus_one() { return -1; }
int os_minus_one_f() { return os_minus_one(); }
void reset_cpu_count() { known_cpu_count = 0; }

}  // namespace services
