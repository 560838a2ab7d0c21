#include "services/message_handlers.h"

#include <cstdio>
#include <cstdlib>

#include "services/console.h"

namespace services {
namespace {

bool quiet_flag = false;
bool trace_flag = false;

MessageHandlers handlers{report_error, report_fatal, report_trace};

void write_line(std::FILE* stream, const char* text) {
  if (stream == stdout) {
    // Through the console, so that it knows where its current line ends.
    console_raw(std::string(text) + "\n");
    return;
  }
  std::fputs(text, stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

int set_quiet(int flag) {
  const int former = quiet_flag ? 1 : 0;
  quiet_flag = flag != 0;
  return former;
}

int set_trace(int flag) {
  const int former = trace_flag ? 1 : 0;
  trace_flag = flag != 0;
  return former;
}

bool quiet_on() { return quiet_flag; }
bool trace_on() { return trace_flag; }

void report_error(const char* text) {
  if (trace_flag)
    write_line(stdout, text);
  else if (!quiet_flag)
    write_line(stderr, text);
}

void report_fatal(const char* text) {
  write_line(trace_flag ? stdout : stderr, text);
  // std::exit runs the at-exit code, which closes every open file.
  std::exit(-1);
}

void report_trace(const char* text) {
  if (trace_flag) write_line(stdout, text);
}

MessageHandlers& message_handlers() { return handlers; }

void reset_message_handlers() {
  handlers = {report_error, report_fatal, report_trace};
  quiet_flag = false;
  trace_flag = false;
}

void lib_error(const std::string& text) { handlers.error(text.c_str()); }

void lib_fatal(const std::string& text) {
  handlers.fatal(text.c_str());
  // A replaced handler that returns still must not let the caller go on.
  std::exit(-1);
}

void lib_trace(const std::string& text) { handlers.trace(text.c_str()); }

}  // namespace services
