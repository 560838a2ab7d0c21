// One section of the tool's section profile file: its points read into
// the section buffer, and the cutting runs that climb it from one end up
// to its highest point, bridging the valleys that are shallow or narrow
// enough.
#pragma once

#include <vector>

#include "programs/upfinish/upward_moves.h"

namespace upfinish {

inline constexpr int section_capacity = 5000;  // points of one section
inline constexpr float invalid_height = 90000.0f;

// The stored points of a section, point i (from 1) at i - 1, and imax,
// the index of the point where the climb from the first point ends.
struct Section {
  std::vector<float> y;
  std::vector<float> z;
  int imax = 0;
  int count() const { return static_cast<int>(y.size()); }
};

// Reads the point records of a section up to its end record into section;
// false when the file ends first; a record that does not read is a
// run-time input error. Invalid points (z above 90000)
// are dropped at the start and beyond two in a row. In single-pass mode
// the highest point is the last, at the height of the climb. A 5001st
// point is the numbered error 100.
bool read_section(int unit, bool single_pass, Section& section);

// Valleys deeper than depth and wider than width end the run.
struct BridgeLimits {
  float depth = 0.0f;
  float width = 0.0f;
};

// The runs of the section for the pass of moves (forward from point 1 in
// the first pass, backward from the last point in the second), each first
// point after its approach from side.
void process_section(UpwardMoves& moves, const Section& section, const BridgeLimits& limits, int side);

}  // namespace upfinish
