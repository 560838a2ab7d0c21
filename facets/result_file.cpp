#include "facets/result_file.h"

#include <string>

#include "services/file_units.h"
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

}  // namespace

std::string_view result_point_format(float x, float y, float z) {
  if (z >= marker_z || x <= far_negative || y <= far_negative || z <= far_negative) return "(3F10.2,I6)";
  return "(3F10.3,I6)";
}

void crfres(int unit, std::string_view name, int n, float r) {
  int err = 0;
  services::opensq(unit, name, -2, err);
  if (services::try_write_formatted(unit, result_header_format, {r, n}) != IoStatus::ok)
    services::fatal("crfres", "Unable to write to file " + std::string(name.substr(0, shown_name_length)), {});
}

void ecores(int unit, float x, float y, float z, int kind) {
  if (services::try_write_formatted(unit, result_point_format(x, y, z), {x, y, z, kind}) != IoStatus::ok)
    services::fatal("ecores", "Error writing to file on unit %", {unit});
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

void append_result_points(std::string_view name, int unit) {
  const int in = services::freeunit();
  int n = 0;
  float r = 0.0f;
  openres(in, name, n, r);
  if (n < 0) {
    if (services::unit_is_open(in)) services::close_unit(in);
    return;
  }
  for (;;) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int kind = 0;
    if (!read_result_point(in, x, y, z, kind)) break;
    ecores(unit, x, y, z, kind);
  }
  services::close_unit(in);
}

}  // namespace facets
