/*
 * Moves the terminal's cursor up two rows through the console output.
 */
#include "geometry/cursor_up.h"

#include "services/console.h"

namespace geometry {

void cursorup() { services::console_list({"\x1b[2A"}); }

}  // namespace geometry
