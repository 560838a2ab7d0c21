// The run frame of every program of the chain: the start that refuses to
// run after an earlier failure and lays down the run marker
// "$TMP/erreur.tmp", the normal end that removes it, and the two reports
// of a fatal condition (the numbered error report and the fatal message),
// which stop the program and leave the marker behind.
#pragma once

#include <string>
#include <string_view>

#include "services/io_items.h"

namespace services {

// The program ident (shared block tslsccs): 80 characters, blank-padded,
// the running program's source name, a tab, version, date and
// "OLBRIX VERSION". Reports name the program by it, trailing blanks removed.
inline constexpr std::size_t program_ident_length = 80;
const std::string& program_ident();
void set_program_ident(std::string_view ident);

// Start of a run: once a process. flag 1 skips the test for a marker left
// by a failed program (an old one is replaced). A marker found stops the run.
void trtinit(int flag);
void trtend(int code);  // normal end: deletes the run marker; code is not read

// Numbered error report on the console and in "$TMP/tslerror.prg"; stops.
[[noreturn]] void trterr(int n, std::string_view text);
// One line on the console and in the error log; returns.
void trtmsg(std::string_view text);
// trtmsg, then the program stop (the run marker stays).
[[noreturn]] void stop_after_message(std::string_view text);

// A path the system cannot take: "Path too long: " and the path on the
// console and, where its own path allows, in the error log; then the
// program stop.
[[noreturn]] void stop_path_too_long(std::string_view path);
// resolve_path for a caller that opens or tests the path next: a path too
// long stops the run, any other status is the caller's to examine.
int resolve_or_stop(std::string_view name, std::string& path);
// Deletes an old file of the name, if there is one (file_delete_f); a path
// too long stops the run.
void delete_old_file(std::string_view name);

void trtname(int flag, std::string_view name);  // puts name into the ident, then trtinit(flag)
void trtexit(int code);                         // trtend(code)

// The values of a fatal message, one for each "%" in turn.
using FatalValues = ItemList<int>;

// The message with each "%" replaced by the next value (at most nine
// characters; one that needs more is nine asterisks). A "%" beyond the
// values stays as it is. Where a caller puts a name into a message it
// fills the message's own "%" first and adds the name after.
std::string fill_values(std::string_view message, FatalValues values);

// "Fatal error in <routine> : " (left out for a blank routine), the
// message with its values, "Program terminated.", and the stop.
[[noreturn]] void fatal(std::string_view routine, std::string_view message, FatalValues values);
[[noreturn]] void fatal1(std::string_view routine, std::string_view message, int value);

// When index > max: the fatal message "Table <table> overflow, index=<index> > max=<max>".
void tabchk(std::string_view routine, std::string_view table, int max, int index);

void fconst(int& n);  // 960

void reset_run_frame();  // for tests: not started, blank ident

}  // namespace services
