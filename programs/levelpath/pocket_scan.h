// Pocket clearing with parallel scan lines: the pocket's closed contours
// read from "$TMP/pk.tmp", cut by equally spaced lines, the crossings of
// each line paired into segments inside the pocket, each segment joined to
// the previous line along the contour, the groups written to
// "$TMP/intsec.tmp" and linked by optim0 into the path "$TMP/pm.tmp".
#pragma once

namespace levelpath {

inline constexpr int pocket_point_capacity = 10000;

// `pkscan`:
// - widen: in, not 0 to widen the contours' box by r on every side and to
//   pull the last line back from the far side; out, 1 when the groups were
//   kept and optim0 ran, 0 when they were deleted because every segment is
//   shorter than |offset| (never with mode 2).
// - axis: 2 for lines y = constant from ymax - offset downwards, any other
//   value for lines x = constant from xmin + offset upwards; step apart.
// - mode: 2 or 4 turn the direction along the lines round from line to
//   line; passed on to optim0 with lmax.
// - dir: in and out, -1 to run the current line by descending coordinate,
//   any other value ascending (it comes back as +1 or -1).
// More than 10000 points stop the run with "depassement !"; a missing or
// damaged "$TMP/pk.tmp" stops it with its own message.
void pkscan(int& widen, float r, int axis, int mode, float step, float lmax, int& dir, float offset);

}  // namespace levelpath
