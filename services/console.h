// The console. Computation-side lines follow carriage control: the first
// character selects the spacing and is not shown (blank or any other: new
// line; '0': one empty line first; '1': new page (form feed); '+': back to
// the start of the line). The line break is written before the line, so an
// open line stays open until the next line or the end of the run. Library
// text goes through console_raw, unchanged, on the same stream.
#pragma once

#include <cstdio>
#include <string_view>

#include "services/io_items.h"

namespace services {

void console_formatted(std::string_view format, OutList items);
void console_list(OutList items);
void console_line(std::string_view record);  // one record, its control character first
void console_raw(std::string_view text);
void console_end_line();  // ends an open line (stop and end of run)
void console_flush();

// Reads one line of console input; end of input counts as that line.
void console_pause();

// For tests: other streams; reset_console restores stdout and stdin.
void set_console_streams(std::FILE* out, std::FILE* in);
void reset_console();

}  // namespace services
