// The tables of levelpath's pass engine and the run settings that the
// driver derives once and every pass reads: what one pass has loaded from
// the working path record file, its chains of points, and what every mode
// of the engine receives.
//
// All tables are 1-based as the path algorithms index them: element 0 is
// never used, point k of the file order is x[k], y[k], attr[k]; chain c
// runs over the points first[c] .. last[c] at height z[c]. A 0 in first,
// last or partner means "none".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "programs/chain_files/level_file.h"

namespace levelpath {

// The working file of the first cycle, and of the later cycles, which take
// their records from the remainder file of the cycle before.
inline constexpr std::string_view working_file_name = "$TMP/tslcon.sup";
inline constexpr std::string_view int_file_name = "$TMP/tslcon.int";
inline constexpr std::string_view remainder_file_name = "$TMP/tslcon.tmp";

// The result file of the first cycle stays open on this unit from that
// cycle's final pass to the end of the run.
inline constexpr int result_unit = 78;

// `pathset`: the run settings (lengths in model units).
struct PathSettings {
  int tool = 0;                // P(2)
  float tip_radius = 0.0f;     // P(3) + P(10)
  float outer_radius = 0.0f;   // max(P(3), P(4)) + P(10)
  float d = 0.0f;              // the step
  float gap_length = 0.0f;     // a shallow run this short between steep ones is filled
  float safe_z = 0.0f;         // P(18) plus the tool's safe Z
  int entry_side = 2;          // 1 when P(34) = 3, else 2 (entry ramp planner)
  float ramp_angle = 0.0f;     // A, degrees, at least 0.1
  float clearance = 0.0f;      // at least 3
  bool keep_all = false;       // P(28) < 600: no chain is dropped for its size
  float flat_size = 0.0f;      // closed chains smaller than this are dropped
  float level_gap = 0.0f;      // the largest gap between two levels
  int ordering_mode = 0;       // 2: the final pass keeps the chains in index order
  bool int_file = false;       // this cycle works on "$TMP/tslcon.int"
  bool remainder = false;      // the engine left path records for another cycle
};

// The level table of the level file: lev[n] for the level index n, nlev
// the last index read.
struct LevelTable {
  std::vector<float> lev = std::vector<float>(chain_files::level_file_capacity + 1, 0.0f);
  int nlev = 0;
};

// What one pass loaded. After loading, every vector has exactly npts + 1
// (points) or nch + 1 (chains) elements, and npts = last[nch].
struct PassTables {
  std::vector<float> x{0.0f};
  std::vector<float> y{0.0f};
  std::vector<std::int16_t> attr{0};
  std::vector<std::int32_t> first{0};
  std::vector<std::int32_t> last{0};
  std::vector<float> z{0.0f};              // the z of the last point loaded into the chain
  std::vector<std::int16_t> mark{0};       // join pass and final pass; 0 after loading
  std::vector<std::int32_t> partner{0};    // join partner, or the final pass's closed flag; 0 after loading
  int npts = 0;
  int nch = 0;
};

// Derived from the settings at every call of the engine.
struct PassConstants {
  float ufac = 1.0f;               // unit factor (0 taken as 1)
  float join_distance = 0.0f;      // min(2 pass d, 4 d)
  float closing_tolerance = 0.0f;  // 4.1 d: a chain whose ends lie this near is closed
  float tan_a = 0.0f;              // tangent of the ramp angle, 9999 above 89 degrees
};

}  // namespace levelpath
