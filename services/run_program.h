// A program's main: the library profile, the program ident, the start of
// the run, the program's stages and the normal end. Every stop of the
// run ends here too.
#pragma once

#include <functional>
#include <string_view>

#include "services/library_profile.h"

namespace services {

// Sets the profile and the ident, calls trtinit(0), runs body, calls
// trtend. A stop (RunStop) closes every unit and gives its exit status;
// the normal end closes every unit, checked, and gives 0.
int run_program(std::string_view ident, const LibraryProfile& profile, const std::function<void()>& body);

}  // namespace services
