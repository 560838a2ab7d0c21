// The three replaceable message handlers of the system library (error,
// fatal, trace) and the process-wide quiet and trace flags. Library
// routines call the table entries through lib_error, lib_fatal and
// lib_trace, never the default reporters by name.
#pragma once

#include <string>

namespace services {

using MessageHandler = void (*)(const char* text);

struct MessageHandlers {
  MessageHandler error;
  MessageHandler fatal;
  MessageHandler trace;
};

// Returns the former state of the flag.
int set_quiet(int flag);
int set_trace(int flag);
bool quiet_on();
bool trace_on();

// Default handlers.
void report_error(const char* text);
[[noreturn]] void report_fatal(const char* text);
void report_trace(const char* text);

// The handler table; tests replace the fatal entry with one that throws.
MessageHandlers& message_handlers();
void reset_message_handlers();  // default handlers, both flags off

void lib_error(const std::string& text);
[[noreturn]] void lib_fatal(const std::string& text);
void lib_trace(const std::string& text);

}  // namespace services
