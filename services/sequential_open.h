// How the computation side picks a free file unit and opens its sequential
// files by name. Names are resolved first ("$TMP/erreur.tmp").
#pragma once

#include <string_view>

namespace services {

// The err codes of opensq.
namespace open_status {
inline constexpr int ok = 0;             // open and positioned
inline constexpr int open_failed = 1;    // the open failed, or an empty name (modes 2 and 3)
inline constexpr int delete_failed = 2;  // the existing file could not be deleted (mode 2)
inline constexpr int missing = 3;        // no such file (mode 1; also an empty name in mode 1)
inline constexpr int step_back = 4;      // the step back after the last record failed (mode 3)
inline constexpr int rewind = 5;         // the rewind failed (modes 1 and 2)
}  // namespace open_status

// Opens a formatted sequential file on unit. mode 1: an existing file, at
// its start; 2: the file emptied (created when missing); 3: for appending,
// behind its last line (created when missing). A negative mode turns every
// failure into the fatal message of "opensq"; any other mode is fatal.
// On failure with a mode of 1 to 3 err holds the code and the unit is closed.
void opensq(int unit, std::string_view name, int mode, int& err);
void openfmt(int unit, std::string_view name, int mode, int& err);  // the same

// The first unit from 3 upward that is not open.
int freeunit();

// flag 1 when the name resolves to an existing file, else 0.
void fexist(std::string_view name, int& flag);

// Opens an unformatted sequential file: mode 2 a new one (an old file of
// the name is deleted first); otherwise, when the name resolves (err 0),
// the existing file at its start. A failing open ends the run with the
// run-time I/O error.
void openunf(int unit, std::string_view name, int mode, int& err);

}  // namespace services
