// The facet base of an analytic part, as the program that facets the part
// model leaves it in the work zone: "base.dim" (its header record and one
// record per facet group), "base.res" (the words of the facets, one a
// record) and the part model "basepart.bas" holding the one entity that
// owns every group.
#pragma once

#include <array>
#include <vector>

#include "tools/examplejob/example_zone.h"

namespace example_job {

using Vertex = std::array<float, 3>;

// A plane facet: its unit normal and its vertices, the first repeated as
// the last.
struct Facet {
  Vertex normal;
  std::vector<Vertex> vertices;
};
using FacetGroup = std::vector<Facet>;

// A hemisphere of radius r on the plane z = plane at (cx, cy), in bands
// and sectors of 5 degrees with its vertices on the sphere; a group every
// 30 degrees round the axis, so that a contact query gathers few facets.
std::vector<FacetGroup> hemisphere_facets(double cx, double cy, double r, double plane);

// A horizontal rectangle at height z.
Facet flat_facet(float x0, float x1, float y0, float y1, float z);

// Writes the three files into the zone ("$TSLZONE"); false when one of
// them cannot be written.
bool write_facet_base(const std::vector<FacetGroup>& groups);

}  // namespace example_job
