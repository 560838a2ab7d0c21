// What the library asks of the platform beyond files: the local date and
// time, the platform codes and the processor count.
#pragma once

#include "services/platform.h"

namespace services {

CalendarTime local_date_time();                      // local date and time from one reading of the clock
void ostime(int& hour, int& minute, int& second);    // the local time of day
void osdate(int& day, int& month, int& year);        // the local date: month 1 to 12, year in four digits
void platform_code(int& code);                       // 4
void system_kind(int& kind);                         // 1: record lengths are counted in bytes
int cpu_count();                                     // processors, asked once and then kept
int cpu_count_f();                                   // cpu_count
int os_minus_one();                                  // -1
int os_minus_one_f();                                // os_minus_one
void reset_cpu_count();                              // for tests: ask the platform again next time

}  // namespace services
