/*
 * Reads matrices and rows of reals line by line from one text stream, held from a successful open
 * until destruction. Calls to columns take their lines through values, and values through next, so
 * they share one read position. A failed call does not move it back: the lines already taken stay
 * consumed.
 */
#include "geometry/matrix_lines.h"

#include <cstdlib>

#include "services/directories.h"
#include "services/platform.h"
#include "services/status.h"
#include "services/text_streams.h"

namespace geometry {
namespace {

namespace status = services::status;

constexpr int line_size = 128;  // a line is read with at most 127 characters

}  // namespace

MatrixLines::~MatrixLines() {
  if (slot_ < 0) return;
  int state = status::ok;
  services::c2close(slot_, state);
}

int MatrixLines::open(std::string_view path) {
  if (!services::path_fits_system(std::string(path))) return status::too_long;
  if (!services::file_exists(path)) return status::missing;
  const auto spelled = services::find_spelling(path);
  if (!spelled) return status::missing;
  int state = status::ok;
  services::c2open(slot_, *spelled, services::stream_read, state);
  if (state != status::ok) {
    // Back to the unopened value, so that neither next nor the destructor uses a slot that was not
    // opened.
    slot_ = -1;
    return status::not_open;
  }
  return status::ok;
}

bool MatrixLines::next(std::string& line) {
  if (slot_ < 0) return false;
  int state = status::ok;
  services::c2read(slot_, line, line_size, state);
  return state == status::ok || state == status::too_long;
}

bool MatrixLines::values(float* out, int count) {
  std::string line;
  if (!next(line)) return false;
  const char* at = line.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtof(at, &end);
    // Where strtof converts nothing, end stays at the start; the reals before it are already in
    // out.
    if (end == at) return false;
    at = end;
  }
  return true;
}

bool MatrixLines::columns(Matrix& m, int size) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
    float column[4];
    if (!values(column, size)) return false;
    // With size 3, line i = 1 fills m[1], m[5] and m[9].
    for (std::size_t r = 0; r < static_cast<std::size_t>(size); ++r) m[i + 4 * r] = column[r];
  }
  return true;
}

}  // namespace geometry
