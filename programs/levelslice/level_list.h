// The Z levels of a Z-level job, from a top (the tool's safe Z less its
// radius) down to a bottom (the lowest profile point less the radius): one
// constant step, or band by band as the tool's level band file gives them.
// The list is strictly decreasing and holds at most max_levels levels; a
// level past that is dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace levelslice {

inline constexpr int max_levels = 5000;

// One line of a level band file, in part units before scaling.
struct LevelBand {
  float top;
  float bottom;
  float step;
};

using LevelBands = std::optional<std::vector<LevelBand>>;  // nothing: the tool has no band file

// The level list from the bands read (or none), the part scale and the
// smallest gap between two levels of a band file.
std::vector<float> level_list(float top, float bottom, float step, const LevelBands& bands, float scale,
                              float gap);
// The earlier form: without bands, a last level at most 1.0 above the
// bottom is moved onto the bottom instead of keeping both.
std::vector<float> level_list_old(float top, float bottom, float step, const LevelBands& bands,
                                  float scale, float gap);

// The lines of a level band file opened on the given unit; nothing when
// the file does not open. A line that does not read ends the run with the
// run-time error of the file layer.
LevelBands read_level_bands(const std::string& path, int unit);

// The routines as the program links them: the band file is the tool's file
// with the suffix ".niv"; scale is the part scale.
std::vector<float> levlist(float top, float bottom, float step, int tool, int unit, float gap,
                           float scale);
std::vector<float> levlistold(float top, float bottom, float step, int tool, int unit, float gap,
                              float scale);
// The constant-step list alone, without looking for a band file.
std::vector<float> levstep(float top, float bottom, float step);

}  // namespace levelslice
