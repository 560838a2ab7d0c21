/*
 * Brackets a run with a marker file: trtinit writes the program's ident into it, trtend deletes
 * it, and a stop in between leaves it, so that the next start with a flag other than 1 names the
 * failed program and ends. The ident buffer and the started flag are shared by the whole process,
 * so the ident has to be set before trtinit writes it out. Reports go to the console first; trterr
 * and trtmsg then add them to the error log, and a log that cannot be opened costs only that copy.
 */
#include "services/run_frame.h"

#include <algorithm>
#include <vector>

#include "services/console.h"
#include "services/environment.h"
#include "services/file_search.h"
#include "services/file_units.h"
#include "services/format_engine.h"
#include "services/name_expansion.h"
#include "services/platform_queries.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/text_numbers.h"

namespace services {
namespace {

constexpr std::string_view run_marker = "$TMP/erreur.tmp";
constexpr std::string_view error_log = "$TMP/tslerror.prg";
constexpr std::string_view journal = "$TMP/journal";

// I2 pads with a blank, not a zero, and the line is 21 characters wide, as in " 5/ 3/2019 -  9: 7:
// 2".
constexpr std::string_view date_format = "(I2,'/',I2,'/',I4,' - ',I2,':',I2,':',I2)";
constexpr std::string_view error_format = "(A,I4,A,A)";
constexpr std::string_view program_format = "(A,A)";

// The text of a fatal message is built in a buffer of this size.
constexpr std::size_t message_length = 200;

// Built at the first call, so it is ready whatever the order of static initialization.
std::string& ident_block() {
  static std::string ident(program_ident_length, ' ');
  return ident;
}

// Stays set after a refused start and after trtend, so a later trtinit in the same process makes
// no second marker.
bool started = false;

std::string trimmed(std::string_view text) { return std::string(text.substr(0, static_cast<std::size_t>(lentrm(text)))); }

std::string trimmed_ident() { return trimmed(program_ident()); }

// Refuses the start after a failed program: names it from its marker and stops.
[[noreturn]] void refuse_start() {
  console_list({" A previous error has been detected. Previous program was:"});
  const int unit = freeunit();
  int err = 0;
  opensq(unit, run_marker, 1, err);
  std::string previous(150, ' ');
  // A failed open skips the read; either failure blanks the buffer, which then counts as an
  // unknown program.
  if (err != open_status::ok || try_read_formatted(unit, "(a)", {text(previous, 150)}) != IoStatus::ok)
    previous.assign(150, ' ');
  if (lentrm(previous) == 0) previous = "<unknown>";
  console_list({" - ", trimmed(previous)});
  try_close_unit(unit);
  program_stop();
}

// Opens the error log for appending; on failure says so on the console.
bool open_error_log(int& unit) {
  // The number is handed back even when the open fails, and the console message shows it after the
  // error code.
  unit = freeunit();
  int err = 0;
  openfmt(unit, error_log, 3, err);
  if (err == open_status::ok) return true;
  console_list({" Error opening tslerror.prg. ", err, unit});
  return false;
}

}  // namespace

const std::string& program_ident() { return ident_block(); }

void set_program_ident(std::string_view ident) { assign_padded(ident_block(), ident); }

void trtinit(int flag) {
  if (started) return;
  // Set before the checks below, so a start that stops here is not tried again by a later trterr.
  started = true;
  // Without a temporary directory "$TMP" would expand to what is left of
  // it (the TSLNULL text, or nothing): the run's files would go there.
  if (!env_get("TMP")) {
    console_list({" The temporary directory is not defined (TSLTMP)"});
    program_stop();
  }
  // Comes before the marker test, so a refused start deletes the journal too.
  file_delete_f(journal);

  if (flag != 1) {
    int found = 0;
    fexist(run_marker, found);
    if (found == 1) refuse_start();
  }

  const int unit = freeunit();
  int err = 0;
  opensq(unit, run_marker, 2, err);
  if (err != open_status::ok) {
    console_list({padded(program_ident(), program_ident_length)});
    console_list({"Cannot open erreur.tmp"});
    program_stop();
  }
  // List output puts a blank before the ident; refuse_start reads it back with that blank, hence
  // two blanks after its dash.
  try_write_list(unit, {trimmed_ident()});
  try_close_unit(unit);
}

void trtend(int /*code*/) { file_delete_f(run_marker); }

void trterr(int n, std::string_view text) {
  // Does nothing in a started run. Before the start it lays down the marker, so that this error
  // too makes the next program refuse.
  trtinit(1);
  // Taken once, so that console and log carry the same second.
  const CalendarTime now = local_date_time();
  const std::vector<OutItem> date_items{now.day, now.month, now.year, now.hour, now.minute, now.second};
  const std::string message = trimmed(text);
  const std::string ident = trimmed_ident();

  console_list({" *** The following error(s) occurred ***"});
  // The date may start with a digit, which the console would take for its
  // carriage control ("1" a new page): the console copy gets a blank first.
  console_line(" " + format_text(date_format, date_items));
  console_formatted(error_format, {" Error number ", n, " : ", message});
  console_formatted(program_format, {" in program : ", ident});

  int unit = 0;
  if (open_error_log(unit)) {
    try_write_formatted(unit, date_format, date_items);
    try_write_formatted(unit, error_format, {" Error number ", n, " : ", message});
    try_write_formatted(unit, program_format, {" in program : ", ident});
    try_close_unit(unit);
  }
  program_stop();
}

void stop_after_message(std::string_view text) {
  trtmsg(text);
  program_stop();
}

void stop_path_too_long(std::string_view path) {
  const std::string message = "Path too long: " + std::string(path);
  console_list({message});
  std::string log;
  int unit = 0;
  // The log's own path is resolved first: when that is too long as well, the message stays on the
  // console alone.
  if (resolve_path(error_log, log) != status::too_long && open_error_log(unit)) {
    try_write_list(unit, {message});
    try_close_unit(unit);
  }
  program_stop();
}

int resolve_or_stop(std::string_view name, std::string& path) {
  const int result = resolve_path(name, path);
  if (result == status::too_long) stop_path_too_long(path);
  return result;
}

void delete_old_file(std::string_view name) {
  if (file_delete_f(name) != status::too_long) return;
  std::string path;
  // The deletion returns only a status, so the name is expanded again to have the path for the
  // message.
  expand_name(name, path);
  stop_path_too_long(path);
}

void trtmsg(std::string_view text) {
  const std::string message = trimmed(text);
  console_list({message});
  int unit = 0;
  if (!open_error_log(unit)) return;
  try_write_list(unit, {message});
  try_close_unit(unit);
}

void trtname(int flag, std::string_view name) {
  std::string& ident = ident_block();
  // The new name gets no more room than the old ident's text: "ab" replaced by "levelpath" becomes
  // "le", and a blank ident stays blank.
  const auto k = static_cast<std::size_t>(lentrm(ident));
  const auto copied = std::min(k, static_cast<std::size_t>(lentrm(name)));
  // Blanks the old text first; otherwise the tail of a longer ident would follow a short name.
  ident.replace(0, k, std::string(k, ' '));
  ident.replace(0, copied, name.substr(0, copied));
  trtinit(flag);
}

void trtexit(int code) { trtend(code); }

std::string fill_values(std::string_view message, FatalValues values) {
  // The parentheses keep a message's trailing blanks from lentrm; the return cuts off the first
  // and last character again.
  std::string text = "(";
  text.append(message).append(")");
  text.resize(message_length, ' ');

  std::size_t from = 0;
  for (const int value : values) {
    const std::size_t at = text.find('%', from);
    if (at == std::string::npos) break;
    // A digit character, since it goes straight into the format. For "Bad %" and 7 the text is
    // "(Bad %)", the "%" is at 5 and the width '1': the write gives "(Bad 7)" and the search goes
    // on from 6.
    const char width = ndigits(value);
    const std::string before = text.substr(0, at);
    const std::string after = text.substr(at + 1, static_cast<std::size_t>(lentrm(text)) - at - 1);
    // A value that would reach past the buffer leaves the rest as it stands.
    if (try_write_internal(text, std::string("(a,i") + width + ",a)",
                           {before, value, after.substr(0, message_length - std::min(message_length, at + (width - '0')))}) !=
        IoStatus::ok)
      break;
    from = at + static_cast<std::size_t>(width - '0');
  }
  const int last = lentrm(text);
  return last < 2 ? std::string() : text.substr(1, static_cast<std::size_t>(last) - 2);
}

// Writes to the console alone, not to the error log, and leaves the marker as it is.
void fatal(std::string_view routine, std::string_view message, FatalValues values) {
  const std::string text = fill_values(message, values);
  if (lentrm(routine) > 0) console_list({"Fatal error in ", routine, " : "});
  console_list({text});
  console_list({"Program terminated."});
  program_stop();
}

void fatal1(std::string_view routine, std::string_view message, int value) { fatal(routine, message, {value}); }

void tabchk(std::string_view routine, std::string_view table, int max, int index) {
  if (index <= max) return;
  // The table's name goes in after the values, so that a "%" in it stays.
  fatal(routine, "Table " + std::string(table) + fill_values(" overflow, index=% > max=%", {index, max}), {});
}

void fconst(int& n) { n = 960; }

void reset_run_frame() {
  started = false;
  ident_block().assign(program_ident_length, ' ');
}

}  // namespace services
