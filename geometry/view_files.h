// View files (kind 101) and axis files (kind 105): text files of a matrix
// and its inverse, each written as four lines of its columns, behind a
// first line "  0" for an identity matrix, "  1" for any other; a view file
// adds three lines of two reals. Each line ends in a line feed alone;
// reading takes a carriage return before it as well. Results are status
// codes.
#pragma once

#include <array>
#include <string_view>

#include "geometry/matrix.h"

namespace geometry {

struct ViewRecord {
  Matrix m1{};
  Matrix m2{};  // the inverse of m1
  std::array<float, 6> pairs{};
};

// ok; missing when there is no such file; read_error when it cannot be
// opened or a line does not give all its values (the record is then left
// as it was).
int view_read(std::string_view path, ViewRecord& record);
int axisfile_read(std::string_view path, Matrix& m1, Matrix& m2);

// ok, or write_error when the file cannot be created, written or closed.
int view_write(std::string_view path, const ViewRecord& record);
int axisfile_write(std::string_view path, const Matrix& m1, const Matrix& m2);

// The same by name: the path is kind_name of the kind, whose failure is
// the result.
int view_load(std::string_view name, ViewRecord& record);
int view_store(std::string_view name, const ViewRecord& record);
int axisfile_load(std::string_view name, Matrix& m1, Matrix& m2);
int axisfile_store(std::string_view name, const Matrix& m1, const Matrix& m2);

}  // namespace geometry
