/*
 * Reads and writes view and axis files, by path or by name. The functions that take a name build
 * the path from the file kind and pass it to those that take a path; these share one routine that
 * opens a file for reading and one that writes and closes it. Parsing goes into local copies that
 * reach the caller only after the last value has been read.
 */
#include "geometry/view_files.h"

#include <cstdio>
#include <string>

#include "geometry/file_kinds.h"
#include "geometry/matrix_lines.h"
#include "services/name_expansion.h"
#include "services/status.h"

namespace geometry {
namespace {

namespace status = services::status;

// View and axis files end each line with a line feed alone (the text
// streams would add a carriage return).
class LineWriter {
 public:
  explicit LineWriter(std::FILE* file) : file_(file) {}

  void line(const std::string& text) {
    const std::string bytes = text + '\n';
    // A short write only sets the flag and later lines are still tried; write_file turns the flag
    // into write_error at the end.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  }

  void values(std::initializer_list<float> reals) {
    std::string text;
    // The largest float has 39 digits before the point, so two blanks, a sign, the point and six
    // decimals make 49 characters, which fit with the closing zero.
    char field[64];
    for (const float value : reals) {
      std::snprintf(field, sizeof field, "  %f", static_cast<double>(value));
      text += field;
    }
    line(text);
  }

  // The first line tells whether m1 is the identity; then both matrices
  // column by column.
  void matrices(const Matrix& m1, const Matrix& m2) {
    Matrix identity;
    mat_identity(identity);
    line(mat_equal(&m1, &identity) ? "  0" : "  1");
    // One line holds elements i, i+4, i+8 and i+12, so m[12], m[13] and m[14] become the last
    // values of the first three lines.
    for (const Matrix* m : {&m1, &m2})
      for (std::size_t i = 0; i < 4; ++i) values({(*m)[i], (*m)[i + 4], (*m)[i + 8], (*m)[i + 12]});
  }

  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// Opens the file for reading and hands its lines to read; the file is
// closed whatever read finds.
template <typename Read>
int read_file(std::string_view path, Read&& read) {
  MatrixLines lines;
  const int state = lines.open(path);
  if (state == status::missing) return status::missing;
  if (state != status::ok) return status::read_error;
  return read(lines) ? status::ok : status::read_error;
}

template <typename Write>
int write_file(std::string_view path, Write&& write) {
  // Binary mode keeps the line feeds alone. An existing file is emptied as soon as the open
  // succeeds, even if a later write fails.
  std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
  if (file == nullptr) return status::write_error;
  LineWriter writer(file);
  write(writer);
  // Closed before the result is worked out, so that a failed line cannot skip it; buffered bytes
  // may also fail only here.
  const bool closed = std::fclose(file) == 0;
  return writer.failed() || !closed ? status::write_error : status::ok;
}

// The first line must exist but its text is not used: the matrix values are read even behind a "
// 0".
bool read_matrices(MatrixLines& lines, Matrix& m1, Matrix& m2) {
  std::string first;
  return lines.next(first) && lines.columns(m1, 4) && lines.columns(m2, 4);
}

template <typename Action>
int by_name(int kind, std::string_view name, Action&& action) {
  std::string path;
  if (const int state = kind_name(path, kind, name, services::any_length); state != status::ok) return state;
  return action(path);
}

}  // namespace

int view_read(std::string_view path, ViewRecord& record) {
  ViewRecord read;
  const int state = read_file(path, [&](MatrixLines& reader) {
    if (!read_matrices(reader, read.m1, read.m2)) return false;
    // Line k of the three fills pairs[2k] and pairs[2k+1], so the last one gives elements 4 and 5.
    for (std::size_t pair = 0; pair < 3; ++pair)
      if (!reader.values(&read.pairs[2 * pair], 2)) return false;
    return true;
  });
  if (state == status::ok) record = read;
  return state;
}

int axisfile_read(std::string_view path, Matrix& m1, Matrix& m2) {
  Matrix read1;
  Matrix read2;
  const int state = read_file(path, [&](MatrixLines& reader) { return read_matrices(reader, read1, read2); });
  if (state == status::ok) {
    m1 = read1;
    m2 = read2;
  }
  return state;
}

int view_write(std::string_view path, const ViewRecord& record) {
  return write_file(path, [&](LineWriter& writer) {
    writer.matrices(record.m1, record.m2);
    for (std::size_t pair = 0; pair < 3; ++pair) writer.values({record.pairs[2 * pair], record.pairs[2 * pair + 1]});
  });
}

int axisfile_write(std::string_view path, const Matrix& m1, const Matrix& m2) {
  return write_file(path, [&](LineWriter& writer) { writer.matrices(m1, m2); });
}

int view_load(std::string_view name, ViewRecord& record) {
  return by_name(kind_view, name, [&](const std::string& path) { return view_read(path, record); });
}

int view_store(std::string_view name, const ViewRecord& record) {
  return by_name(kind_view, name, [&](const std::string& path) { return view_write(path, record); });
}

int axisfile_load(std::string_view name, Matrix& m1, Matrix& m2) {
  return by_name(kind_axis_system, name, [&](const std::string& path) { return axisfile_read(path, m1, m2); });
}

int axisfile_store(std::string_view name, const Matrix& m1, const Matrix& m2) {
  return by_name(kind_axis_system, name, [&](const std::string& path) { return axisfile_write(path, m1, m2); });
}

}  // namespace geometry
