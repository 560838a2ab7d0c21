// Slicing of one direction: every taken section cut by every level, each
// crossing written with its kind and point attribute, each level closed by
// its level end record, in the order of the crossing file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "programs/levelslice/difference_list.h"
#include "programs/levelslice/point_table.h"
#include "programs/levelslice/section_loading.h"
#include "programs/levelslice/stage_files.h"

namespace levelslice {

// The heights at which the sections are cut: level + tool radius, stored.
std::vector<float> cut_heights(std::span<const float> levels, float radius);

using RecordSink = std::function<void(const CrossingRecord&)>;
using Progress = std::function<void(int total, int current)>;  // the console progress bar

struct SliceRules {
  float tan_a = 1.0f;                       // steepness tangent
  bool steep_only = false;                  // the marker "corner.tmp" exists
  DifferenceSearch* difference = nullptr;   // difference mode: steep only on a difference segment
};

// The crossings of the loaded sections with every level, in file order.
// attribute: the attribute of the last crossing computed, carried through
// the run (both directions) and into the level end records.
void slice_levels(const PointTable& table, const std::vector<SectionRange>& sections,
                  std::span<const float> cut_z, const SliceRules& rules, std::int16_t& attribute,
                  const RecordSink& sink, const Progress& progress);

struct DirectionJob {
  int direction = 1;        // 1: sections at constant x, 2: at constant y
  SliceFiles files;
  std::span<const float> cut_z;
  int section_step = 0;     // 0: every section
  bool difference_mode = false;
  bool steep_only = false;
  float tan_a = 1.0f;
  float safe_z = 0.0f;      // shown in the console line of the direction
  float zmin = 0.0f;
  std::int32_t memory_points = default_memory_points;
  // The profile file's records as the run-end scan kept them; when they are
  // complete, the file is opened but not read again.
  ProfileRecords* records = nullptr;  // taken over by the loading
};

enum class SliceStatus {
  ok,
  profile_missing,             // caller: "usi.x not found !" (or usi.y) and stop
  difference_missing,          // caller: "diff.res not found !" and stop
  too_many_difference_points,  // caller: "ni > 700000" and stop
};

// The whole direction: overflow file, crossing file, loading, console
// lines, difference list, slicing under the console progress bar. On a
// failure no crossing file is left.
SliceStatus slice_direction(const DirectionJob& job, std::int16_t& attribute);

}  // namespace levelslice
