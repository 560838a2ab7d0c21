// The two ends of a run that the message texts and the units can reach,
// behind one seam until the run frame and the file layer are in the build.
//
// fatal_message must become the run frame's fatal message of a text whose
// values are already in place: the console lines "Fatal error in ", routine
// and " : " (left out for a blank routine), then text exactly as given (no
// "%" in it is replaced: a file name may hold one), then "Program
// terminated.", and the program stop. input_error must become the run-time
// error of a read without an error branch (an internal read of a text).
//
// The stand-ins beside this header hand the same lines, joined by line
// feeds, to the library's fatal handler, which tests can catch.
#pragma once

#include <string_view>

namespace services {

[[noreturn]] void fatal_message(std::string_view routine, std::string_view text);

// what: the value being read; text: the text it was read from.
[[noreturn]] void input_error(std::string_view what, std::string_view text);

}  // namespace services
