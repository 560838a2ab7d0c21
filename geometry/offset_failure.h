// How the contour offset ends a failure under the running library profile.
#pragma once

namespace geometry {

enum class OffsetFailure {
  contour_full,     // a contour of 20000 points
  open_contour,     // a contour's ends 0.2 or more apart
  result_full,      // the result reached 20000 points or 500 pieces
  trim_not_closed,  // the trimmed loops failed twice
  raw_full,         // more than 19950 raw offset points
  pieces_full,      // 500 pieces in one contour's offset
  not_closed,       // one contour's loops could not be closed
};

// The status of the failure under the current form; the stopping forms
// write their message on the console and stop the run instead.
int offset_failure(OffsetFailure failure);

// Whether one contour gives up on its second failure, without the retries
// on the reduced contour.
bool offset_gives_up_early();

// Whether a sub-piece is classified at its middle point by index instead
// of the midpoint of its longest segment.
bool offset_middle_by_index();

}  // namespace geometry
