// Test support: writes a small text file, lines ended by CR LF as the
// application writes them.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace services::testing_support {

inline void write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary);
  for (const auto& line : lines) file << line << "\r\n";
}

// n lines "line 1", "line 2", ...
inline std::vector<std::string> numbered_lines(int n) {
  std::vector<std::string> lines;
  for (int k = 1; k <= n; ++k) lines.push_back("line " + std::to_string(k));
  return lines;
}

}  // namespace services::testing_support
