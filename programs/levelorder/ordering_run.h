// The run of the level ordering between the start and the end of the run
// frame: the reduction of the traced contours, then level after level the
// contours strung together nearest first, cut into chains at long jumps,
// joined, closed and written as pieces; at the end the path record file's
// end record and the window file.
#pragma once

#include <string_view>

#include "programs/levelpath/contour_reduction.h"

namespace levelorder {

// The marker file whose presence turns on 3-D contour mode: no chain files,
// a fine reduction and no shallow run that splits a piece.
inline constexpr std::string_view contour_3d_marker = "$TMP/con3d.tmp";

// The reduction in this program's form, for job parameter 9.
levelpath::ReductionForm ordering_reduction(float parameter9);

void order_levels();

}  // namespace levelorder
