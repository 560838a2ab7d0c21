// The lines of a result file as a program test reads them back: the
// header line, then one point line of "(3F10.3,I6)" each, all with CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ResultPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  int kind = 0;
  bool operator==(const ResultPoint&) const = default;
};

struct ResultLines {
  std::string header;  // without its CR LF
  std::vector<ResultPoint> points;
};

// Nothing when the file is missing, a line does not end in CR LF, or a
// point line is not 36 characters.
std::optional<ResultLines> read_result_lines(const std::string& path);

}  // namespace test_support
