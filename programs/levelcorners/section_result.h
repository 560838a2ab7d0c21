// The Z-section of the model around one corner: the plane segments cut
// from the grid patches, the swept curve tubes and the flat contours, and
// the level circles of the curve tubes. The corner loop reads it after
// each cut.
#pragma once

#include <cstdint>
#include <vector>

namespace levelcorners {

inline constexpr int segment_capacity = 20000;
inline constexpr int arc_capacity = 19999;  // arcs beyond it are dropped
inline constexpr std::int16_t segment_flat = 4;  // the kind of a flat contour's segment

struct SectionSegment {
  float y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  std::int16_t kind = 0;
};

struct SectionArc {
  float x = 0, y = 0, r = 0;
};

struct SectionResult {
  std::vector<SectionSegment> segments;
  std::vector<SectionArc> arcs;
};

// The section of the last cut.
SectionResult& section_result();
// For tests: forgets the last section.
void reset_section_result();

// Appends a segment from (x1, y1) to (x2, y2); a cut beyond the capacity
// stops the run rather than write past the table.
void add_segment(float y1, float x1, float y2, float x2, std::int16_t kind);
// Appends a circle while fewer than arc_capacity are stored.
void add_arc(float x, float y, float r);

}  // namespace levelcorners
