// Checks of traced contours against the circles they were traced from.
#pragma once

#include <vector>

#include "programs/leveltrace/contour_sink.h"
#include "programs/leveltrace/test_support/circle_crossings.h"

namespace leveltrace::test_support {

// A contour as the tracer hands it on: its forward piece and its way back.
struct TracedContour {
  const ContourPiece* forward = nullptr;
  const ContourPiece* reverse = nullptr;
};

// Pairs the pieces of a level: every contour gives a forward piece and then
// its reverse piece. Empty when the count of pieces is odd.
std::vector<TracedContour> contours_of(const std::vector<ContourPiece>& pieces);

// The contour as one polyline: the way back reversed, without its repeated
// start point, then the forward piece. For a closed contour the first and
// the last point are the same.
std::vector<ContourPoint> joined(const TracedContour& contour);

// The largest distance of a point from the circle, relative to its radius.
double worst_offset(const std::vector<ContourPoint>& line, const Circle& circle);

// The sum of the signed turns about the centre from point to point, in
// turns (1.0 = once anticlockwise); NaN when the points do not go round in
// one sense.
double winding(const std::vector<ContourPoint>& line, const Circle& circle);

// The winding a contour of the circle must have for its direction code:
// the high ground lies on the right of direction +1, so a boss is gone
// round clockwise (-1) and a pocket anticlockwise (+1) on +1.
double expected_winding(const Circle& circle, int direction);

// The longest step between two consecutive points of the polyline.
double longest_step(const std::vector<ContourPoint>& line);

// The longest step the tracer takes: to the corner of the window of 1.3 r
// that the next point is searched in.
double longest_trace_step(float d);

// The index of the circle whose line the point lies on, or -1.
int circle_of(const ContourPoint& p, const std::vector<Circle>& circles);

}  // namespace leveltrace::test_support
