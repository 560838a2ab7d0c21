// The narrowest enclosing rectangle of a point set, searched over a fan
// of tilted orientations.
#pragma once

#include <span>
#include <vector>

namespace levelpath {

// `minrect`: for each orientation of the fan, the rectangle of that
// orientation that touches the points (those with x of 99990 or more are
// markers and ignored) on its four sides; the one whose shorter side is
// the shortest comes back as count 4 and its corners in xo, yo (element
// i - 1 is corner i), each corner the nearest remaining one to the
// corner before it, starting from the far lower left. The orientations
// lean from the x axis up to the slope 0.99 H / W of the points' box
// (W by H) in a hundred steps; where the last of these give no four
// corners, the search goes on with steeper ones up to the first that
// does. count 0 for no point, a set that no orientation can enclose (a
// point farther than 10000 from a guide line, a null direction) or when
// the 100th to the 200th orientation all fail.
void minrect(int n, std::span<const float> x, std::span<const float> y, int& count, std::vector<float>& xo,
             std::vector<float>& yo);

}  // namespace levelpath
