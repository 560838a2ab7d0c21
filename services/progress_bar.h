// The console progress bar that every program draws: a scale, then up to
// 30 stars beneath it, each one thirtieth of the work. Written unchanged
// (no carriage control) on the console.
#pragma once

namespace services {

// current 0 draws the scale; a larger share of total than the stars shown
// redraws the bar; the full bar ends with two line feeds. A total of 0 or
// less counts as 1, a negative current by its absolute value.
void progress_bar(int total, int current);
void progress_cr();     // a carriage return, flushed
void console_clear();   // clears the terminal through the command interpreter

void reset_progress_bar();  // for tests: no star shown

}  // namespace services
