// The console pause of the facet routines: a prompt for a blank line, then
// one line of console input, which is not used (end of input counts).
#pragma once

namespace facets {

void facet_pause();

}  // namespace facets
