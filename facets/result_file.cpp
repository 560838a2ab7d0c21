#include "facets/result_file.h"

#include <string>

#include "services/file_units.h"
#include "services/fixed_field.h"
#include "services/format_engine.h"
#include "services/list_directed.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/tool_names.h"

namespace facets {

using services::IoStatus;

namespace {

// The header write names the file by at most this many characters.
constexpr std::size_t shown_name_length = 80;

// Ten places hold at most 99999.999 with three decimals; marker points
// (99999) and far negative coordinates lose one decimal instead.
constexpr float marker_z = 90000.0f;
constexpr float far_negative = -10000.0f;

// The columns of a point line, for either number of decimals: a value
// with its point keeps its own.
constexpr std::string_view point_columns = "(3F10.3,I6)";

// The fields of the lines: ten places for each real, six for the move
// kind, ten for the header's count.
constexpr int real_width = 10;
constexpr int header_decimals = 2;
constexpr int kind_width = 6;
constexpr int count_width = 10;

int point_decimals(float x, float y, float z) {
  return z >= marker_z || x <= far_negative || y <= far_negative || z <= far_negative ? 2 : 3;
}

// A field of asterisks (or "NaN") in a tool path is no position at all:
// the run stops rather than write it. The value as list-directed output
// gives it.
[[noreturn]] void stop_unfit(int unit, const services::OutItem& value, const std::string& field) {
  std::string shown = services::list_directed_record({value});
  shown.erase(0, shown.find_first_not_of(' '));
  services::stop_after_message("Result file " + services::unit_file_name(unit) + " : value " + shown +
                               " does not fit its field " + field);
}

void require_fixed(int unit, float v, int decimals) {
  if (!services::fits_fixed_field(v, real_width, decimals))
    stop_unfit(unit, v, "F" + std::to_string(real_width) + "." + std::to_string(decimals));
}

[[noreturn]] void point_write_failed(int unit) {
  services::fatal("ecores", "Error writing to file on unit %", {unit});
}

void require_integer(int unit, int n, int width) {
  if (!services::fits_integer_field(n, width)) stop_unfit(unit, n, "I" + std::to_string(width));
}

// A number as edit_fixed writes it in a field: blanks, a minus only before
// a value that is not zero, the integer digits without leading zeros (one
// zero before the point), the point and the decimals.
struct FixedShape {
  int decimals = 0;
  int integer_digits = 0;
  bool negative = false;
  char first_digit = '0';
};

bool digit(char c) { return c >= '0' && c <= '9'; }

bool fixed_shape(std::string_view field, FixedShape& shape) {
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  shape.negative = field[i] == '-';
  if (shape.negative) ++i;
  const std::size_t integer_start = i;
  while (i < field.size() && digit(field[i])) ++i;
  shape.integer_digits = static_cast<int>(i - integer_start);
  if (shape.integer_digits == 0 || i == field.size() || field[i] != '.') return false;
  shape.first_digit = field[integer_start];
  if (shape.first_digit == '0' && shape.integer_digits > 1) return false;
  const std::size_t decimal_start = ++i;
  while (i < field.size() && digit(field[i])) ++i;
  if (i != field.size()) return false;
  shape.decimals = static_cast<int>(i - decimal_start);
  if (shape.negative &&
      field.substr(integer_start).find_first_of("123456789") == std::string_view::npos)
    return false;  // no "-0.000": a value that rounds to zero has no sign
  return true;
}

bool integer_shape(std::string_view field) {
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const bool negative = field[i] == '-';
  if (negative) ++i;
  const std::size_t start = i;
  while (i < field.size() && digit(field[i])) ++i;
  if (i != field.size() || i == start) return false;
  if (field[start] == '0') return i - start == 1 && !negative;
  return true;
}

// The reals of a point line are read as the nearest float to their
// decimals and written again at the decimals point_decimals chooses for
// them. A float within half a unit of the last decimal of its text gives
// that text again: below 16384 a float's spacing is under 0.001, below
// 131072 under 0.01, so the bounds below (four integer digits with three
// decimals, five with two) keep every value well inside. Four digits
// (above -10000, below 90000) choose three decimals again; two decimals
// are chosen again only when the text itself has a z of 90000 or more or
// a value of -10000 or less, which reads back on the same side.
bool point_line_shape(std::string_view line) {
  FixedShape f[3];
  for (int i = 0; i < 3; ++i)
    if (!fixed_shape(line.substr(static_cast<std::size_t>(i * real_width), real_width), f[i])) return false;
  if (f[0].decimals != f[1].decimals || f[1].decimals != f[2].decimals) return false;
  if (f[0].decimals == 3) return f[0].integer_digits <= 4 && f[1].integer_digits <= 4 && f[2].integer_digits <= 4;
  if (f[0].decimals != 2) return false;
  bool far = false;
  for (const FixedShape& s : f) {
    if (s.integer_digits > 5) return false;
    far = far || (s.negative && s.integer_digits == 5);
  }
  const FixedShape& z = f[2];
  return far || (!z.negative && z.integer_digits == 5 && z.first_digit == '9');
}

}  // namespace

std::string_view result_point_format(float x, float y, float z) {
  return point_decimals(x, y, z) == 2 ? "(3F10.2,I6)" : "(3F10.3,I6)";
}

void require_header_fit(int unit, float r, int n) {
  require_fixed(unit, r, header_decimals);
  require_integer(unit, n, count_width);
}

void crfres(int unit, std::string_view name, int n, float r) {
  int err = 0;
  services::opensq(unit, name, -2, err);
  require_header_fit(unit, r, n);
  if (services::try_write_formatted(unit, result_header_format, {r, n}) != IoStatus::ok)
    services::fatal("crfres", "Unable to write to file " + std::string(name.substr(0, shown_name_length)), {});
}

void ecores(int unit, float x, float y, float z, int kind) {
  const int decimals = point_decimals(x, y, z);
  for (const float v : {x, y, z}) require_fixed(unit, v, decimals);
  require_integer(unit, kind, kind_width);
  if (services::try_write_formatted(unit, result_point_format(x, y, z), {x, y, z, kind}) != IoStatus::ok)
    point_write_failed(unit);
}

void openres(int unit, std::string_view name, int& n, float& r) {
  int err = 0;
  services::opensq(unit, name, 1, err);
  float value = 0.0f;
  int count = 0;
  if (err == services::open_status::ok && services::try_read_list(unit, {value, count}) == IoStatus::ok) {
    r = value;
    n = count;
    return;
  }
  // A file that opened but gave no header is no result file: its unit goes.
  if (err == services::open_status::ok) services::close_unit(unit);
  n = -1;
  r = -1.0f;
}

void openresn(int unit, int tool, int& n, float& r) { openres(unit, services::toolfile(tool, result_suffix), n, r); }

void crfresn(int unit, int tool, int n, float r) { crfres(unit, services::toolfile(tool, result_suffix), n, r); }

void readres(int unit, float& x, float& y, float& z, int& kind, int& eof) {
  float px = 0.0f;
  float py = 0.0f;
  float pz = 0.0f;
  int k = 0;
  // Read into locals first, so a line that breaks off after two numbers leaves the caller's point
  // whole.
  if (services::try_read_list(unit, {px, py, pz, k}) != IoStatus::ok) {
    eof = 1;
    return;
  }
  x = px;
  y = py;
  z = pz;
  kind = k;
  eof = 0;
}

bool read_result_point(int unit, float& x, float& y, float& z, int& kind) {
  float px = 0.0f, py = 0.0f, pz = 0.0f;
  int k = 0;
  if (services::try_read_formatted(unit, point_columns, {px, py, pz, k}) != IoStatus::ok) return false;
  x = px;
  y = py;
  z = pz;
  kind = k;
  return true;
}

bool rewrites_as_it_stands(std::string_view line) {
  constexpr std::size_t point_line_length = 3 * real_width + kind_width;
  return line.size() == point_line_length && point_line_shape(line) &&
         integer_shape(line.substr(3 * real_width, kind_width));
}

void copy_result_points(int in, int out) {
  std::string line;
  for (;;) {
    if (services::try_read_line(in, line) != IoStatus::ok) break;
    if (rewrites_as_it_stands(line)) {
      if (services::try_write_line(out, line) != IoStatus::ok) point_write_failed(out);
      continue;
    }
    // Any other line is read by its columns as read_result_point reads it
    // (a format that asked for more lines would take them from the unit).
    bool first = true;
    const services::RecordSource source = [&](std::string& record) {
      if (!first) return services::try_read_line(in, record);
      first = false;
      record = line;
      return IoStatus::ok;
    };
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int kind = 0;
    if (services::read_formatted_records(point_columns, source, {x, y, z, kind}) != IoStatus::ok) break;
    ecores(out, x, y, z, kind);
  }
}

void append_result_points(std::string_view name, int unit) {
  const int in = services::freeunit();
  int n = 0;
  float r = 0.0f;
  openres(in, name, n, r);
  if (n < 0) {
    if (services::unit_is_open(in)) services::close_unit(in);
    return;
  }
  copy_result_points(in, unit);
  services::close_unit(in);
}

}  // namespace facets
