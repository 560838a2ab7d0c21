/*
 * Cuts the bytes of a result file at each CR LF into a header and fixed-width points, giving up
 * the whole file at the first misfit.
 */
#include "tests/support/result_lines.h"

#include "tests/support/program_run.h"

namespace test_support {

std::optional<ResultLines> read_result_lines(const std::string& path) {
  if (!file_exists(path)) return std::nullopt;
  const std::string bytes = file_bytes(path);
  ResultLines lines;
  std::size_t at = bytes.find("\r\n");
  if (at == std::string::npos) return std::nullopt;
  lines.header = bytes.substr(0, at);
  at += 2;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    // For a last line without CR LF, end is npos, which fails this test too.
    if (end != at + 36) return std::nullopt;
    const std::string line = bytes.substr(at, 36);
    lines.points.push_back({std::stof(line.substr(0, 10)), std::stof(line.substr(10, 10)),
                            std::stof(line.substr(20, 10)), std::stoi(line.substr(30, 6))});
    at = end + 2;
  }
  return lines;
}

}  // namespace test_support
