// The corner pass: every chain rewritten at its own height with the sharp
// corners put back that the tracing and the reduction cut off. Where a
// short segment lies between two segments that turn the same way, the
// point where the lines of those two meet is inserted, provided the tool
// touching the part there stays at or below the chain's height and the
// corner is worth it against the short segment.
#pragma once

#include "programs/levelpath/pass_tables.h"

namespace levelpath {

// The facet tolerance of the contact queries from the first corner pass on.
inline constexpr float corner_facet_tolerance = 0.02f;

// `cornpt`: the corner C of the segment P2P3 between P1P2 and P3P4, where
// the lines P1P2 and P3P4 meet, and its distance from the segment P2P3.
// x = 99999 when there is no corner (dist then stays 99999).
struct Corner {
  float x = 99999.0f;
  float y = 99999.0f;
  float dist = 99999.0f;
  bool found() const { return x < 99990.0f; }
};
Corner cornpt(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

// `cornpass`: the chain of points k1 .. k2 on unit at height z, its opening
// separator first and no closing one, every record with attribute 1.
void cornpass(int unit, const PassTables& tables, int k1, int k2, float z, float d);

// Mode 4 of the engine: its console lines and progress bar, cornpass for
// every chain.
void corner_pass(int unit, const PassTables& tables, const PathSettings& settings);

}  // namespace levelpath
