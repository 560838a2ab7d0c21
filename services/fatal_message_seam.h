// The fatal message of the run frame for a text whose values are already
// in place, behind one seam until the run frame is in the build.
//
// The run frame's fatal routine must take its place: the list-directed
// console lines "Fatal error in ", routine and " : " (left out for a blank
// routine), then text exactly as given, then "Program terminated.", then
// the program stop. No "%" of text is replaced by a value: the callers put
// their values in first, and a file name may hold a "%" of its own.
// The stand-in beside this header writes those lines itself.
#pragma once

#include <string_view>

namespace services {

[[noreturn]] void fatal_message(std::string_view routine, std::string_view text);

}  // namespace services
