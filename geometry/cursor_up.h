// Moves a terminal's cursor up: the console line of escape, "[", "2", "A".
#pragma once

namespace geometry {

void cursorup();

}  // namespace geometry
