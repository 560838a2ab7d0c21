// The console texts of levelpath: lines of the console text file, shown up
// to their last non-blank character.
#pragma once

#include <string>

namespace levelpath {

// Line n of the console text file, trimmed.
std::string console_text(int n);

// A line of three blanks, text n, a line of three blanks.
void console_block(int n);

}  // namespace levelpath
