// Reading a whole text file into a table of lines: the message texts of
// chtext and the configuration tables of loadcfg.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

// Status of loadfile (the open codes are those of the sequential files).
inline constexpr int loadfile_ok = 0;
inline constexpr int loadfile_not_found = 1;   // the name does not resolve, or the open failed
inline constexpr int loadfile_absent = 3;      // the resolved file is not there
inline constexpr int loadfile_too_many = -1;   // more lines than the maximum

// Each line is read as its first 128 characters.
inline constexpr int loadfile_line_room = 128;

// Resolves path and reads its lines into table, one entry a line, each cut
// or blank-padded to line_length. count: the lines read; when the file holds
// more than maximum, table keeps the first maximum, count is maximum + 1
// and status loadfile_too_many. A read error ends the file like its end.
void loadfile(std::string_view path, std::vector<std::string>& table, int line_length, int maximum,
              int& count, int& status);

// loadfile of "?CFG/" followed by name, the path list of the configuration.
void loadcfg(std::string_view name, std::vector<std::string>& table, int line_length, int maximum,
             int& count, int& status);

}  // namespace services
