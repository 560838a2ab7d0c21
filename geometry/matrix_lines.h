// Reading the text files that hold matrices (view files, axis files, axis
// matrix files): lines of at most 127 characters, each giving its reals as
// "%f" reads them, a matrix written as the lines of its columns.
#pragma once

#include <string>
#include <string_view>

#include "geometry/matrix.h"

namespace geometry {

class MatrixLines {
 public:
  MatrixLines() = default;
  ~MatrixLines();  // closes the file
  MatrixLines(const MatrixLines&) = delete;
  MatrixLines& operator=(const MatrixLines&) = delete;

  // Opens an existing file, found by its exact spelling first, then
  // ignoring case: ok, missing when there is no such file, not_open when it
  // cannot be opened, too_long when the system cannot take the path.
  int open(std::string_view path);

  // false at the end of the file or on a read error. A longer line is cut:
  // the rest is the next line.
  bool next(std::string& line);

  // The next line must give count reals.
  bool values(float* out, int count);

  // size lines (3 or 4), line i giving m[i], m[i + 4], ... of the matrix;
  // the other elements are left as they are.
  bool columns(Matrix& m, int size);

 private:
  int slot_ = -1;
};

}  // namespace geometry
