#include "geometry/view_files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/file_kinds.h"
#include "services/directories.h"
#include "services/status.h"
#include "services/text_streams.h"

namespace geometry {
namespace {

namespace status = services::status;

constexpr int line_size = 128;  // a line is read with at most 127 characters
constexpr std::size_t name_buffer = 128;

// Reads the lines of one open file and takes their numbers.
class LineReader {
 public:
  explicit LineReader(int slot) : slot_(slot) {}

  // false at the end of the file or on a read error. A longer line is cut:
  // the rest is the next line.
  bool next(std::string& line) {
    int state = status::ok;
    services::c2read(slot_, line, line_size, state);
    return state == status::ok || state == status::too_long;
  }

  // The next line must give count reals, as "%f" reads them.
  bool values(float* out, int count) {
    std::string line;
    if (!next(line)) return false;
    const char* at = line.c_str();
    for (int i = 0; i < count; ++i) {
      char* end = nullptr;
      out[i] = std::strtof(at, &end);
      if (end == at) return false;
      at = end;
    }
    return true;
  }

  // Four lines, line i holding m[i], m[i + 4], m[i + 8] and m[i + 12].
  bool matrix(Matrix& m) {
    for (std::size_t i = 0; i < 4; ++i) {
      float column[4];
      if (!values(column, 4)) return false;
      for (std::size_t r = 0; r < 4; ++r) m[i + 4 * r] = column[r];
    }
    return true;
  }

 private:
  int slot_;
};

class LineWriter {
 public:
  explicit LineWriter(int slot) : slot_(slot) {}

  void line(const std::string& text) {
    int state = status::ok;
    services::c2write(slot_, text, state);
    if (state != status::ok) failed_ = true;
  }

  void values(std::initializer_list<float> reals) {
    std::string text;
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
    for (const Matrix* m : {&m1, &m2})
      for (std::size_t i = 0; i < 4; ++i) values({(*m)[i], (*m)[i + 4], (*m)[i + 8], (*m)[i + 12]});
  }

  bool failed() const { return failed_; }

 private:
  int slot_;
  bool failed_ = false;
};

// Opens the file for reading and hands its lines to read; the file is
// closed whatever read finds.
template <typename Read>
int read_file(std::string_view path, Read&& read) {
  if (!services::file_exists(path)) return status::missing;
  const auto spelled = services::find_spelling(path);
  if (!spelled) return status::missing;
  int slot = -1;
  int state = status::ok;
  services::c2open(slot, *spelled, services::stream_read, state);
  if (state != status::ok) return status::read_error;
  LineReader reader(slot);
  const bool complete = read(reader);
  services::c2close(slot, state);
  return complete ? status::ok : status::read_error;
}

template <typename Write>
int write_file(std::string_view path, Write&& write) {
  int slot = -1;
  int state = status::ok;
  services::c2open(slot, path, services::stream_create, state);
  if (state != status::ok) return status::write_error;
  LineWriter writer(slot);
  write(writer);
  services::c2close(slot, state);
  return writer.failed() || state != status::ok ? status::write_error : status::ok;
}

bool read_matrices(LineReader& reader, Matrix& m1, Matrix& m2) {
  std::string first;
  return reader.next(first) && reader.matrix(m1) && reader.matrix(m2);
}

template <typename Action>
int by_name(int kind, std::string_view name, Action&& action) {
  std::string path;
  if (const int state = kind_name(path, kind, name, name_buffer); state != status::ok) return state;
  return action(path);
}

}  // namespace

int view_read(std::string_view path, ViewRecord& record) {
  ViewRecord read;
  const int state = read_file(path, [&](LineReader& reader) {
    if (!read_matrices(reader, read.m1, read.m2)) return false;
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
  const int state = read_file(path, [&](LineReader& reader) { return read_matrices(reader, read1, read2); });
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
