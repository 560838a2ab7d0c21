/*
 * Runs a program body between a start and an end step and supplies the error, log, file and
 * progress services it calls. trtinit writes the program's name to erreur.tmp and trtend deletes
 * it, so a file still there at the next start means the last run did not finish. The name must be
 * set before trtinit, as run_program does. Error reports go to the console and to the end of a log
 * file.
 */
#include "programs/leveltrace/run_frame_standin.h"

#include <cstdlib>
#include <string>

#include "services/console.h"
#include "services/file_search.h"
#include "services/file_units.h"
#include "services/platform.h"
#include "services/program_stop.h"
#include "services/text_helpers.h"

namespace services {
namespace {

std::string ident;
// Never reset, so the start step does its work once per process.
bool started = false;
int stars_shown = 0;

std::string resolved(std::string_view name) {
  std::string path;
  resolve_name_f(name, path, 200);
  return path.substr(0, static_cast<std::size_t>(lentrm(path)));
}

std::string trimmed(std::string_view text) { return std::string(text.substr(0, static_cast<std::size_t>(lentrm(text)))); }

// Mode 3 places the unit after the existing lines. If the log cannot be opened, that is reported
// on the console and the text is not logged.
void append_log(const std::function<void(int)>& write) {
  const int unit = freeunit();
  int err = 0;
  openfmt(unit, "$TMP/tslerror.prg", 3, err);
  if (err != 0) {
    console_list({" Error opening tslerror.prg. ", err, unit});
    return;
  }
  write(unit);
  close_unit(unit);
}

}  // namespace

void set_program_ident(std::string_view text) { ident = text; }

void trtinit(int flag) {
  if (started) return;
  started = true;
  file_delete_f("$TMP/journal");
  int found = 0;
  // With flag 1, which trterr passes, an old marker is not looked for, so the current error is
  // reported instead of the earlier one.
  if (flag != 1) fexist("$TMP/erreur.tmp", found);
  if (found != 0) {
    console_list({" A previous error has been detected. Previous program was:"});
    const int unit = freeunit();
    int err = 0;
    opensq(unit, "$TMP/erreur.tmp", 1, err);
    std::string text;
    // The order matters: the unit is read only if it was opened. An unreadable or blank marker
    // still stops the run, under a placeholder name.
    if (err != 0 || try_read_line(unit, text) != IoStatus::ok || lentrm(text) == 0) text = "<unknown>";
    console_list({" - ", trimmed(text)});
    if (err == 0) close_unit(unit);
    program_stop();
  }
  const int unit = freeunit();
  int err = 0;
  opensq(unit, "$TMP/erreur.tmp", 2, err);
  if (err != 0) {
    console_list({padded(ident, 80)});
    console_list({"Cannot open erreur.tmp"});
    program_stop();
  }
  try_write_list(unit, {trimmed(ident)});
  // Closed at once, so the marker does not depend on how the run ends.
  close_unit(unit);
}

void trtend(int) { file_delete_f("$TMP/erreur.tmp"); }

void trterr(int n, std::string_view text) {
  // Makes sure the marker exists even when the error comes before the normal start.
  trtinit(1);
  const CalendarTime now = local_calendar_time();
  const std::string date = "(I2,'/',I2,'/',I4,' - ',I2,':',I2,':',I2)";
  // One list of lines serves both outputs, and the time is taken once, so console and log agree.
  const auto lines = [&](const std::function<void(std::string_view, OutList)>& put) {
    put(date, {now.day, now.month, now.year, now.hour, now.minute, now.second});
    put("(A,I4,A,A)", {" Error number ", n, " : ", trimmed(text)});
    put("(A,A)", {" in program : ", trimmed(ident)});
  };
  console_list({" *** The following error(s) occurred ***"});
  lines([](std::string_view format, OutList items) { console_formatted(format, items); });
  append_log([&](int unit) {
    lines([unit](std::string_view format, OutList items) { write_formatted(unit, format, items); });
  });
  program_stop();
}

void trtmsg(std::string_view text) {
  console_list({trimmed(text)});
  append_log([&](int unit) { write_list(unit, {trimmed(text)}); });
}

void progress_bar(int total, int current) {
  const long long t = total <= 0 ? 1 : total;
  // Thirty stars are the full bar: 50 of 200 gives 7. Widening before the product avoids int
  // overflow, and a total of 0 or less counts as 1.
  long long c = std::llabs(static_cast<long long>(current) * 30 / t);
  if (c > 30) c = 30;
  if (current == 0) {
    console_raw("\r 10-20-30-40-50-60-70-80-90-100%\n\n");
    stars_shown = 0;
  }
  // Draws only when the bar grows, so repeated calls at 30 stars do not print the closing newlines
  // again.
  if (c > stars_shown) {
    console_raw("\r " + std::string(static_cast<std::size_t>(c), '*') + "\r");
    if (c == 30) console_raw("\n\n");
    else console_flush();
  }
  stars_shown = static_cast<int>(c);
}

// Mode 1 needs an existing file and gives err 3 without one; mode 2 deletes an old file first;
// mode 3 keeps it and continues at its end. A blank name gives 3 in mode 1, otherwise 1.
void opensq(int unit, std::string_view name, int mode, int& err) {
  const std::string path = resolved(name);
  const bool exists = !path.empty() && inquire_exists(path);
  err = 0;
  if (path.empty() || (mode == 1 && !exists)) {
    err = mode == 1 ? 3 : 1;
    return;
  }
  if (mode == 2 && exists) file_delete_f(path);
  if (try_open_unit({unit, path, Disposition::unknown, Form::formatted}) != IoStatus::ok) {
    err = 1;
    return;
  }
  if (mode == 3) {
    std::string line;
    // Reading until a read fails moves the position past the last line, so the next write appends.
    while (try_read_line(unit, line) == IoStatus::ok) {
    }
  }
}

void openfmt(int unit, std::string_view name, int mode, int& err) { opensq(unit, name, mode, err); }

// The number is not reserved: two calls with no open between them return the same unit.
int freeunit() {
  int unit = 3;
  while (unit_is_open(unit)) ++unit;
  return unit;
}

void fexist(std::string_view name, int& flag) {
  std::string path;
  flag = resolve_name_f(name, path, 200) == 0 ? 1 : 0;
}

void openunf(int unit, std::string_view name, int mode, int& err) {
  std::string path;
  err = resolve_name_f(name, path, 200);
  path = trimmed(path);
  if (mode == 2) {
    file_delete_f(path);
    open_unit({unit, path, Disposition::new_file, Form::unformatted});
  } else if (err == 0) {
    open_unit({unit, path, Disposition::old_file, Form::unformatted});
  }
}

int run_program(std::string_view program_ident, const LibraryProfile& profile, const std::function<void()>& body) {
  set_library_profile(profile);
  set_program_ident(program_ident);
  try {
    trtinit(0);
    body();
    // Reached only when body returns normally. A RunStop skips it, which leaves the marker for the
    // next start; other exceptions pass on to the caller.
    trtend(0);
    close_all_units();
    return 0;
  } catch (const RunStop& stop) {
    close_all_units();
    return stop.status;
  }
}

}  // namespace services
