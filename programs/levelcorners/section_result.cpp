// The section result and its capacities.
#include "programs/levelcorners/section_result.h"

#include "services/run_frame.h"

namespace levelcorners {
namespace {

// One static result, made on first use, is shared by every caller, so segments and arcs add up
// until it is cleared.
SectionResult& state() {
  static SectionResult result;
  return result;
}

}  // namespace

SectionResult& section_result() { return state(); }

// Assigning in place keeps references from section_result valid, though not references to its
// elements.
void reset_section_result() { state() = SectionResult{}; }

void add_segment(float y1, float x1, float y2, float x2, std::int16_t kind) {
  auto& segments = state().segments;
  // Tested before the push, so the list never exceeds segment_capacity.
  if (static_cast<int>(segments.size()) >= segment_capacity)
    services::fatal("intzcut", "more than % section segments", {segment_capacity});
  segments.push_back({y1, x1, y2, x2, kind});
}

void add_arc(float x, float y, float r) {
  auto& arcs = state().arcs;
  if (static_cast<int>(arcs.size()) < arc_capacity) arcs.push_back({x, y, r});
}

}  // namespace levelcorners
