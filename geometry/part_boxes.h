// Boxes of the part in CALCUL: from the stored entity boxes (basedim.bas)
// or from the points of the entities' blocks (basevisu.bas, baseface.bas),
// and the range of the entity values. Entities of kind 3 stay out where
// the mode says so; a point or box that the axis system refuses is left out.
#pragma once

#include "geometry/matrix.h"

namespace geometry {

// The running box the point routines widen: reset to (9999999,
// -9999999) on each axis.
void box_reset();
void box_extend(float x, float y, float z);
void box_get(Box6& box);

// The box of the stored boxes of the active entities with a display block
// (mode 1: not of kind 3); (999999, -999999) on each axis when there are
// none. Closes basepart.bas and basedim.bas.
void part_box(int mode, Box6& box);

// [low, high] of the entity values of the active entities with a display
// block and not of kind 3; (99999, -99999) when there are none.
void part_value_range(float& low, float& high);

// The box of the points of every entity with a status (mode 1: not of
// kind 3), or of one entity, in CALCUL from axis system 1.
void entity_boxes(int mode, Box6& box);
void entity_box(int id, Box6& box);

// Widen the running box by the points of entity id's display block, or
// its face block, carried into CALCUL from the axis system.
void visu_box(int id, int axis_system);
void face_box(int id, int axis_system);

}  // namespace geometry
