// The heights of the tool along a straight plane segment of the tool
// frame: zprofile samples the segment at a fixed step and gives for every
// sample the contact height of tool_contact.h (-99999 where nothing is
// touched); zprofmax reduces such a profile to its highest point.
//
// The segment is cut into chunks of at most 100 length units, each
// gathered once; of a chunk's edge samples only those that can reach the
// positions of a window of 10 steps ahead are tested, and the samples left
// behind are dropped for the rest of the chunk.
#pragma once

#include <cstddef>
#include <vector>

#include "facets/tool_contact.h"

namespace facets {

inline constexpr float chunk_length = 100.0f;
inline constexpr float window_steps = 10.0f;

// `zprofile`: the profile from (x1, y1) to (x2, y2) with corner radius
// RT + dr, at a spacing of at most step (0 or less taken as 1.0), both ends
// included and no point repeated; empty when a sample list overflowed. A
// segment shorter than 0.01 gives its two ends at the height of the first.
void zprofile(float x1, float y1, float x2, float y2, float dr, float step, std::vector<Vec3>& pts);

// `zprofmax`: zprofile, each z below -90000 replaced by zfloor, then zmax
// the highest z; zfloor when the profile is empty.
void zprofmax(float x1, float y1, float x2, float y2, float& zmax, float zfloor, float dr, float step,
              std::vector<Vec3>& pts);

// `nearsegs`: drops the samples whose reach ends before vlo and moves those
// whose reach begins no later than vhi to the front; keep is their count.
// The reach is the sample's radius, plus R2 for a torus.
void nearsegs(float r2, std::vector<ContactSample>& samples, std::size_t& keep, float vlo, float vhi);

// `liftprof` (no program calls it): a profile lying wholly at or below
// zfloor (after the no-contact heights are set to it) is levelled up to its
// last point and lifted 0.1 at the ends and 0.2 inside, x and y exchanged
// when swap is 1; changed 0 when it is too rough for that (neighbours more
// than 2 apart, or a height more than 5 above the higher end).
void liftprof(float zfloor, std::vector<Vec3>& pts, int& changed, int swap);

// `liftprof2` (no program calls it): the same test, the points below the
// lower end raised to it, then every point but the lower end lifted 0.1.
void liftprof2(float zfloor, std::vector<Vec3>& pts, int& changed);

}  // namespace facets
