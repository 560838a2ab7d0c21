// Removal of isolated crossings before a level is traced: a point with no
// neighbour of its own list within a band of factor * d across the sections
// and about one section along them cannot belong to a contour.
#pragma once

#include "programs/leveltrace/level_points.h"

namespace leveltrace {

// Marks as used every point of list k that has no neighbour in the same list
// and returns how many were marked. All points of the list serve as
// neighbours, used or not. The caller reports the count when it debugs.
int isolated(LevelPoints& points, int k, float factor, float d);

}  // namespace leveltrace
