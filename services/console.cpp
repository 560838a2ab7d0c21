/*
 * Shows records on a console whose first character controls the line spacing. A line end is not
 * written with its record but by whatever comes next, so that a "+" record can still overprint the
 * line. line_open carries this between calls, and an exit handler ends the last line.
 */
#include "services/console.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "services/format_engine.h"
#include "services/list_directed.h"
#include "services/program_stop.h"

namespace services {
namespace {

std::FILE* out_stream = nullptr;  // null: stdout
std::FILE* in_stream = nullptr;   // null: stdin
bool line_open = false;           // the last line shown has no line end yet

std::FILE* out() { return out_stream ? out_stream : stdout; }

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out()); }

// Every end of a run ends the open line, even a run that never opened a
// file (whose units would otherwise do it at exit).
void line_now_open() {
  // The static's initialiser runs on the first call only, so the handler is registered once
  // however many lines are shown.
  static const bool registered = (std::atexit(console_end_line), true);
  (void)registered;
  line_open = true;
}

}  // namespace

void console_line(std::string_view record) {
  const char control = record.empty() ? ' ' : record.front();
  if (!record.empty()) record.remove_prefix(1);
  switch (control) {
    case '0':
      // With a line open, the first line feed ends it and the second makes the blank line;
      // otherwise one is enough.
      put(line_open ? "\n\n" : "\n");
      break;
    case '1':
      if (line_open) put("\n");
      put("\f");
      break;
    case '+':
      // Returns to the start of the open line: " abc" followed by "+x" shows "x" over the "a".
      if (line_open) put("\r");
      break;
    default:
      if (line_open) put("\n");
  }
  put(record);
  line_now_open();
  std::fflush(out());
}

void console_formatted(std::string_view format, OutList items) {
  std::vector<std::string> records;
  if (format_records(format, items, records) != IoStatus::ok)
    run_time_error("write", 0, "console", "bad format or item");
  for (const auto& record : records) console_line(record);
}

void console_list(OutList items) { console_line(list_directed_record(items)); }

void console_raw(std::string_view text) {
  if (text.empty()) return;
  put(text);
  // Text ending in a line feed leaves no line open, so the next record does not add a second line
  // end.
  if (text.back() != '\n')
    line_now_open();
  else
    line_open = false;
  std::fflush(out());
}

void console_end_line() {
  if (line_open) put("\n");
  line_open = false;
  std::fflush(out());
}

void console_flush() { std::fflush(out()); }

void console_pause() {
  console_flush();
  std::FILE* in = in_stream ? in_stream : stdin;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
  }
}

// Nulls select stdin and stdout again. The old stream is neither closed nor given a line end here.
void set_console_streams(std::FILE* out, std::FILE* in) {
  out_stream = out;
  in_stream = in;
  line_open = false;
}

void reset_console() { set_console_streams(nullptr, nullptr); }

}  // namespace services
