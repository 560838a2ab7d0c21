/*
 * Holds the one current profile; library_profile returns a reference, so references already taken
 * see later changes.
 */
#include "services/library_profile.h"

namespace services {
namespace {
LibraryProfile current_profile;
}

const LibraryProfile& library_profile() { return current_profile; }
void set_library_profile(const LibraryProfile& profile) { current_profile = profile; }
void reset_library_profile() { current_profile = LibraryProfile{}; }

}  // namespace services
