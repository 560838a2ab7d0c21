// The alternative entry of an open chain that starts close to where the
// previous chain ended: instead of a clearance move and a ramp, a direct
// way down. planalt walks over nearby free places at one of the two levels
// towards the other end; linkcand links the two heights over section-run
// ends, one greedy walk from each end until the walks share a point, the
// descending half shaped by rampprof. The entry goes into the alternative
// entry file, which the entry ramp planner copies into the entry file.
#pragma once

#include <span>

namespace levelpath {

// alt: how the current point C relates to the chain's start A.
namespace alt_entry {
inline constexpr int direct = -1;       // C is next to A: link straight from C
inline constexpr int from_start = 0;    // walk at the chain's level from A towards C
inline constexpr int from_current = 1;  // walk at the current height from C towards A
}  // namespace alt_entry

// `planalt`: an entry from C = (cx, cy) at height cz down to A = (ax, ay)
// at level zc over the free places within reach, the walk stepping at most
// 0.37 r4 in x and in y; w3 = min(clearance, 3) widens the tool for the
// contact tests, t is the working ramp slope. true when the alternative
// entry file holds an entry; it is written only then. Never when cz <= zc.
bool planalt(float cx, float cy, float cz, float ax, float ay, float zc, float reach, float r4, int alt, float w3,
             float t);

// `linkcand`: links S at height zs to T at height zt over the run ends and
// appends the link to the xyz file open on unit: the walk from S at zs up
// to the shared point, then the walk from T back from that point, at zt
// when both walks reached free places, else descending by rampprof. Steps
// of at most s in x and in y; true when a link was written.
bool linkcand(float sx, float sy, float zs, float tx, float ty, float zt, float s, float w3, int unit, float t);

// `rampprof`: heights z of the polyline (x, y), falling evenly with the
// plan length from max(zs, zt) at its last point to min(zs, zt) at its first.
void rampprof(std::span<const float> x, std::span<const float> y, std::span<float> z, float zs, float zt);

}  // namespace levelpath
