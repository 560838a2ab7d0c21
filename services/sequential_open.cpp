#include "services/sequential_open.h"

#include <string>

#include "services/file_search.h"
#include "services/file_units.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/text_helpers.h"

namespace services {
namespace {

// A path as the messages show it: at most 64 characters, trailing blanks removed.
std::string shown(std::string_view path) {
  path = path.substr(0, 64);
  return std::string(path.substr(0, static_cast<std::size_t>(lentrm(path))));
}

// Opens and positions the unit; the err code of the outcome.
int open_and_position(int unit, const std::string& path, int m) {
  if (lentrm(path) == 0) return m == 1 ? open_status::missing : open_status::open_failed;
  const bool existed = inquire_exists(path);
  if (m == 1 && !existed) return open_status::missing;

  if (try_open_unit({.unit = unit, .name = path}) != IoStatus::ok) return open_status::open_failed;
  if (m == 2 && existed) {
    if (try_close_unit(unit, Keep::delete_file) != IoStatus::ok) return open_status::delete_failed;
    if (try_open_unit({.unit = unit, .name = path, .disposition = Disposition::new_file}) != IoStatus::ok)
      return open_status::open_failed;
  }

  if (m == 3) {
    // Read to the end, then step back over it: the next write follows the last line.
    std::string line;
    while (try_read_formatted(unit, "(a)", {text(line, 64)}) == IoStatus::ok) {
    }
    if (try_backspace_unit(unit) != IoStatus::ok) return open_status::step_back;
  } else if (try_rewind_unit(unit) != IoStatus::ok) {
    return open_status::rewind;
  }
  return open_status::ok;
}

}  // namespace

void opensq(int unit, std::string_view name, int mode, int& err) {
  std::string path;
  // A name that does not resolve is opened as it expands: a missing file in
  // mode 1, a new one in modes 2 and 3.
  resolve_or_stop(name, path);
  err = open_status::ok;
  const int m = mode < 0 ? -mode : mode;
  if (m < 1 || m > 3) fatal1("opensq(" + shown(path) + ")", "mode=%", m);

  const int code = open_and_position(unit, path, m);
  if (mode < 0) {
    // The path goes in after the values, so that a "%" in it stays as it is.
    if (code != open_status::ok)
      fatal("opensq", "Fichier " + shown(path) + fill_values(" iomode= %, err= %", {m, code}), {});
    return;
  }
  err = code;
  if (code != open_status::ok && unit_is_open(unit)) try_close_unit(unit);
}

void openfmt(int unit, std::string_view name, int mode, int& err) { opensq(unit, name, mode, err); }

int freeunit() {
  int unit = 3;
  while (unit_is_open(unit)) ++unit;
  return unit;
}

void fexist(std::string_view name, int& flag) {
  std::string path;
  flag = resolve_or_stop(name, path) == status::ok ? 1 : 0;
}

void openunf(int unit, std::string_view name, int mode, int& err) {
  std::string path;
  err = resolve_or_stop(name, path);
  if (mode == 2) {
    file_delete_f(path);
    open_unit({.unit = unit, .name = path, .disposition = Disposition::new_file, .form = Form::unformatted});
  } else if (err == status::ok) {
    open_unit({.unit = unit, .name = path, .disposition = Disposition::old_file, .form = Form::unformatted});
    rewind_unit(unit);
  }
}

}  // namespace services
