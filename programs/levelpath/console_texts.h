// The console text blocks of levelpath.
#pragma once

namespace levelpath {

// A line of three blanks, text n, a line of three blanks.
void console_block(int n);

}  // namespace levelpath
