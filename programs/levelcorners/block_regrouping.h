// The end of a 3-D contour run: the corner loops that the treatment wrote
// to "$TMP/zone.res" are regrouped into blocks, one polyline per block at
// one Z, each block classified for its corner points ("$TMP/corner.res")
// or its single sharp point ("$TMP/t4.res"), and "$TMP/zone.res" written
// again as blocks.
#pragma once

#include <string_view>
#include <vector>

namespace levelcorners {

inline constexpr std::string_view zone_file_name = "$TMP/zone.res";
inline constexpr std::string_view sharp_file_name = "$TMP/t4.res";
inline constexpr std::string_view corner_file_name = "$TMP/corner.res";

// Most groups and points read back; the rest of the file is passed over.
inline constexpr int group_capacity = 50000;
inline constexpr int group_point_capacity = 100000;

// The loops of the file: all points in order, and after each loop the
// count of points up to its last one.
struct CornerGroups {
  std::vector<float> x, y, z;
  std::vector<int> ends;
};

// Reads the xyz records of the unit to its end; a separator starts a new
// group when the current one has points.
CornerGroups read_groups(int unit);

struct CornerBlock {
  std::vector<float> x, y;
  float z = 0.0f;
};

// Each group not yet taken starts a block; a later group of the same Z
// whose first point lies within 0.2 of the block's end continues it
// without its first point. The search stops at a group of another Z.
std::vector<CornerBlock> gather_blocks(const CornerGroups& groups);

// Regroups "$TMP/zone.res", open for writing on zone_unit, and closes it,
// "$TMP/corner.res" and the sharp point file on t4_unit.
void regroup_corners(int zone_unit, int t4_unit);

}  // namespace levelcorners
