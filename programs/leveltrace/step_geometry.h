// The plane measures and the list rules of one step of a trace, from a
// point A to a point B: its squared length, its turn against the step
// before, which perpendicular list its crossings belong to, and the
// direction code of a contour that starts with it.
#pragma once

#include "programs/leveltrace/level_points.h"

namespace leveltrace {

// Squared distance of A and B in the plane; z is never compared.
float dist2(const Point3& a, const Point3& b);

// The cosine of the turn from step A->B to step B->C when it is at least
// 0.5 (a turn of at most 60 degrees), else -1. A step of zero length has no
// direction, so it never gives a turn to take: -1.
float turncos(const Point3& a, const Point3& b, const Point3& c);

// The perpendicular list whose crossings lie between A and B on a step
// along list k, or 0 when the step stays within t of a level line.
int crosslist(int k, const Point3& a, const Point3& b, float t);

// +1 or -1: the direction code of a contour whose first step along list k
// goes from A to B.
int dirsign(int k, const Point3& a, const Point3& b);

}  // namespace leveltrace
