// The second stage of the pocket routine: the scan groups that pkscan
// wrote to "$TMP/intsec.tmp" put in cutting order and written as the
// pocket path "$TMP/pm.tmp".
#pragma once

namespace levelpath {

inline constexpr int group_point_capacity = 50000;
inline constexpr int group_capacity = 4999;

// `optim0`: reads the groups (each an optional link along a contour from
// the previous scan line, then its scan segment) and deletes the file;
// more than 50000 points or 4999 groups stop the run with
// "depassement optim0 !". Without a group no path is written (and an old
// one is deleted). Otherwise each group goes to "$TMP/pm.tmp" with z,
// without its link when that is longer than lmax, followed by the group
// separator. With mode below 3 each next group is the nearest one whose
// segment lies on a neighbouring scan line (lines step apart, of
// constant x for axis 1, of constant y for axis 2; mode 1 only one that
// starts at or below the last end along the line), unless a group not yet
// cut lies beside it on the line before; else, and with mode 3 or more,
// the first group in file order not yet written.
void optim0(float step, float z, int mode, int axis, float lmax);

}  // namespace levelpath
