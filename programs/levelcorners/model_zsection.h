// The cut of the prepared model by the horizontal plane at a contour's Z,
// inside a window around one corner. The result goes to section_result().
#pragma once

#include <array>
#include <cstdint>

#include "programs/levelcorners/model_section.h"

namespace levelcorners {

// The window of a box test: with mode 0, x from w[0] to w[1] and y from
// w[2] to w[3]; with another mode x from w[4] to w[5] and y from w[0] to w[1].
using BoxWindow = std::array<float, 6>;

// The box of the corners (a1, a2) and (a3, a4), in any order, meets the window.
bool boxover(float a1, float a2, float a3, float a4, const BoxWindow& w, int mode);
// The Z range reaches the level zl.
bool zreach(float zl, float zmin, float zmax);

// Cuts the model at z inside the window; nseg and narc count the result.
void intzcut(float z, float xmin, float xmax, float ymin, float ymax, int& nseg, int& narc);

// Cuts the grid patch of nu by nv points from index first of the grid
// point table at z, its segments of the given kind.
void cutgrid(std::int32_t nu, std::int32_t nv, std::int32_t first, std::int16_t kind, float z);

// Cuts the flat contours meeting the window at z.
void cutflat(float z, float xmin, float xmax, float ymin, float ymax);

// The crossing (y, x) of the edge from a to b with the level zl; an end
// within 0.001 of zl is taken as just above it.
bool edgecut(Point3 a, Point3 b, float zl, float& y, float& x);

}  // namespace levelcorners
