// The model section inputs of levelcorners for an analytic part, as the
// application prepares them for the job's tool in the temporary directory:
// the extra offset file and the flat contours of the tool-centre surface.
#pragma once

#include <vector>

#include "programs/levelcorners/model_files.h"

namespace example_job {

// The tool-centre surface of a ball of radius rt over a hemisphere of
// radius r on the plane z = plane at (cx, cy): the sphere of radius r + rt
// about the same centre, down to where it meets the plate's tool-centre
// plane (z = plane + rt). Each run climbs one meridian to the pole and
// comes down the next one, 1 degree round the axis, so a level cuts it in
// one chord of its circle; a flat contour every 30 degrees. The plate's own
// tool-centre plane is level and no level of the job cuts it.
std::vector<levelcorners::FlatContour> hemisphere_centre_contours(double cx, double cy, double r, double plane,
                                                                  double rt);

// "$TMP/para.tmp" with no extra offset, and the flat contour files of the
// contours.
void write_model_section(const std::vector<levelcorners::FlatContour>& contours);

}  // namespace example_job
