#include "geometry/axis_systems.h"

#include <array>
#include <cmath>

#include "geometry/file_kinds.h"
#include "geometry/matrix_lines.h"
#include "services/directories.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/platform.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

namespace status = services::status;
using services::ext;


Matrix identity() {
  Matrix m;
  mat_identity(m);
  return m;
}

AxisSystem entry_named(std::string_view name, int flags) {
  AxisSystem entry;
  entry.name = name;
  entry.flags = flags;
  entry.m1 = entry.m2 = entry.m3 = entry.m4 = identity();
  return entry;
}

using Table = std::array<AxisSystem, axis_system_count>;

Table initial_table() {
  using namespace axis_flags;
  Table table;
  for (AxisSystem& entry : table) entry = entry_named("", 0);
  table[axis_cad - 1] = entry_named("CAD", defined | valid | m1_identity);
  table[axis_machine - 1] = entry_named("MACHINE", defined | m1_identity);
  table[axis_calcul - 1] = entry_named("CALCUL", defined);
  return table;
}

Table& table() {
  static Table systems = initial_table();
  return systems;
}

bool in_range(int no) { return no >= 1 && no <= axis_system_count; }

AxisSystem& entry(int no) { return table()[static_cast<std::size_t>(no - 1)]; }

bool has(const AxisSystem& system, int flag) { return (system.flags & flag) != 0; }

void set_flag(AxisSystem& system, int flag, bool on) {
  system.flags = on ? system.flags | flag : system.flags & ~flag;
}

// The identity bit follows M1 wherever M1 changes, so that it never claims
// an identity that a later read or scale has replaced.
void note_m1(AxisSystem& system) {
  const Matrix unit = identity();
  set_flag(system, axis_flags::m1_identity, mat_equal(&system.m1, &unit) != 0);
}

void set_name(AxisSystem& system, std::string_view name) {
  system.name = name;
}

// The reference frame under the given name.
void make_identity(AxisSystem& system, std::string_view name) {
  system.m1 = system.m2 = identity();
  system.flags |= axis_flags::defined | axis_flags::valid | axis_flags::m1_identity;
  set_name(system, name);
}

// The zone's file of the machine frame; a path the system cannot take
// would read as a machine frame that is not there.
std::string machine_path() {
  std::string path;
  kind_name(path, kind_olbrix_axis_system, "", services::any_length);
  if (!services::path_fits_system(path)) services::stop_path_too_long(path);
  return path;
}

void refresh(int index);

void load_machine_when_needed(int index) {
  if (index == axis_machine || has(entry(axis_machine), axis_flags::valid)) return;
  const std::string path = machine_path();
  if (services::file_exists(path)) {
    axis_define(axis_machine, path);
  } else {
    make_identity(entry(axis_machine), path);
    // CALCUL may already be valid (when the file was there but unreadable
    // at its definition): combine the new frame at once.
    refresh(axis_machine);
  }
}

void combine(AxisSystem& system, const AxisSystem& calcul) {
  mat_multiply(system.m1, calcul.m2, system.m3);
  mat_multiply(calcul.m1, system.m2, system.m4);
  const Matrix unit = identity();
  set_flag(system, axis_flags::m3_identity, mat_equal(&system.m3, &unit) != 0);
}

void refresh(int index) {
  const AxisSystem& calcul = entry(axis_calcul);
  if (index == axis_calcul) {
    // CALCUL's own M1 and M2 are not changed by the loop, so every system,
    // CALCUL included, is combined with the same matrices.
    for (int no = axis_system_count; no >= 1; --no) {
      AxisSystem& system = entry(no);
      if (has(system, axis_flags::defined) && has(system, axis_flags::valid)) combine(system, calcul);
    }
  } else if (has(calcul, axis_flags::valid)) {
    combine(entry(index), calcul);
  }
}

// Reads the two matrices of one form; the entry changes only when every
// line gives its values.
enum class Read { done, missing, not_open, bad_line };

Read read_form(std::string_view path, int size, AxisSystem& system) {
  MatrixLines lines;
  const int state = lines.open(path);
  // A path the system cannot take would read as a frame that is not there.
  if (state == status::too_long) services::stop_path_too_long(path);
  if (state == status::missing) return Read::missing;
  if (state != status::ok) return Read::not_open;
  Matrix m1 = identity();
  Matrix m2 = identity();
  std::string first;
  if (!lines.next(first) || !lines.columns(m1, size) || !lines.columns(m2, size)) return Read::bad_line;
  system.m1 = m1;
  system.m2 = m2;
  set_flag(system, axis_flags::valid, true);
  note_m1(system);
  return Read::done;
}

// A read that could not open the file or take its lines.
int refused(std::string_view message, std::string_view path) {
  services::lib_error(std::string(message) + std::string(path));
  return status::failure;
}

int read_matrix_file(std::string_view path, int system, int size) {
  if (!in_range(system)) return status::failure;
  AxisSystem& target = entry(system);
  set_flag(target, axis_flags::valid, false);
  switch (read_form(path, size, target)) {
    case Read::done:
      return status::ok;
    case Read::missing:
      return status::failure;
    case Read::not_open:
      return refused("cannot open ", path);
    case Read::bad_line:
      break;
  }
  if (size == 4) return axis_read3(path, system);
  return refused("read error ", path);
}

}  // namespace

const AxisSystem* axis_system(int no) { return in_range(no) ? &entry(no) : nullptr; }

int axis_read4(std::string_view path, int system) { return read_matrix_file(path, system, 4); }

int axis_read3(std::string_view path, int system) { return read_matrix_file(path, system, 3); }

int axis_load(int index, std::string_view name) {
  if (!in_range(index)) return status::failure;
  AxisSystem& system = entry(index);
  if (name == "CAD" || name == "CAO") {
    make_identity(system, name);
    return status::ok;
  }
  // A file path; the name field keeps what it held.
  std::string path(name);
  if (name == "MACHINE") {
    path = machine_path();
    if (!services::file_exists(path)) {
      make_identity(system, name);
      return status::ok;
    }
  }
  if (axis_read4(path, index) != status::ok) return status::failure;
  set_flag(system, axis_flags::defined, true);
  return status::ok;
}

int axis_scale(int index, float scale) {
  if (!in_range(index)) return status::failure;
  load_machine_when_needed(index);
  AxisSystem& system = entry(index);
  // A scale of 0 (or no number at all) would fill both matrices with
  // infinities and every transformed point with NaN.
  if (!std::isfinite(scale) || scale == 0.0f) {
    set_flag(system, axis_flags::valid, false);
    return status::failure;
  }
  Matrix grow = identity();
  Matrix shrink = identity();
  const float inverse = static_cast<float>(ext{1} / scale);
  for (std::size_t i : {0u, 5u, 10u}) {
    grow[i] = scale;
    shrink[i] = inverse;
  }
  mat_multiply(system.m2, grow, system.m2);
  mat_multiply(shrink, system.m1, system.m1);
  note_m1(system);
  refresh(index);
  return status::ok;
}

int axis_update(int index) {
  if (!in_range(index)) return status::failure;
  load_machine_when_needed(index);
  refresh(index);
  return status::ok;
}

int axis_define(int no, std::string_view name) {
  if (!in_range(no)) return status::failure;
  if (const int state = axis_load(no, name); state != status::ok) return state;
  return axis_update(no);
}

int axis_define_scaled(int no, float scale, std::string_view name) {
  if (!in_range(no)) return status::failure;
  if (const int state = axis_load(no, name); state != status::ok) return state;
  return axis_scale(no, scale);
}

int axis_set_matrices(int no, const Matrix& m1, const Matrix& m2) {
  if (!in_range(no)) return status::failure;
  AxisSystem& system = entry(no);
  system.m1 = m1;
  system.m2 = m2;
  system.flags |= axis_flags::defined | axis_flags::valid;
  note_m1(system);
  return axis_update(no);
}

namespace {

int combined(int no, Matrix AxisSystem::*which, Matrix& out) {
  const AxisSystem* system = axis_system(no);
  if (system == nullptr || !has(*system, axis_flags::valid) || !has(entry(axis_calcul), axis_flags::valid)) {
    out = identity();
    return status::failure;
  }
  out = system->*which;
  return status::ok;
}

}  // namespace

int axis_get_to(int no, Matrix& out) { return combined(no, &AxisSystem::m3, out); }

int axis_get_from(int no, Matrix& out) { return combined(no, &AxisSystem::m4, out); }

void reset_axis_systems() { table() = initial_table(); }

}  // namespace geometry
