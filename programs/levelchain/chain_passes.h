// The chain pass engine: the working file of level path records loaded
// into point and chain tables, one pass over them, the file written anew.
// The first pass of a cycle turns every chain so that the higher side of
// the part lies to its right; the join passes put in front of a chain the
// chain of its level that ends where it begins and, once nothing joins,
// merge two halves of one contour traced in opposite directions; the
// final pass orders the chains, enters closed ones at their point nearest
// the tool, links at cutting height, over an obstacle or by retracting,
// and gives the finished tool path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "programs/chain_files/level_path_record.h"

namespace levelchain {

// Table limits of the first pass of a cycle: what does not fit waits for
// the next cycle.
inline constexpr int point_limit = 347000;
inline constexpr int chain_limit = 4998;

struct Chain {
  int first = 0;  // point indices, inclusive
  int last = 0;
  std::int32_t level = 0;
  int mark = 0;  // 0 open, 1 done or taken as a partner, 2 joined in this pass
  int link = 0;  // join passes: partner index + 1 (0 none); final pass: 1 closed
  int span() const { return last - first; }
};

struct ChainTables {
  std::vector<float> x, y, z;
  std::vector<Chain> chains;
};

struct Loaded {
  ChainTables tables;
  std::optional<std::size_t> overflow_at;  // the first record left for the next cycle
};

// Cut points (-1003) open or extend a chain, any other record closes it.
// With limits, loading stops at the record where they are passed.
Loaded load_chains(const std::vector<chain_files::LevelPathRecord>& records, bool limits);

// The lengths the passes work with, from the run settings.
struct PassSettings {
  float d = 0.0f;             // the step
  float tip_radius = 0.0f;
  float outer_radius = 0.0f;
  float allowance = 0.0f;     // P(10) + 0.02, for the obstacle profiles
  float clearance = 0.0f;     // P(20)
  float safe_z = 0.0f;
};

// The tool on the part: contact height at a point (false when it cannot
// be found) and the highest point of the profile between two points.
struct ToolProbe {
  std::function<bool(float x, float y, float dr, float& z)> contact;
  std::function<float(float x1, float y1, float x2, float y2, float zfloor, float dr, float step)> obstacle;
};
ToolProbe facet_probe();  // calvalz and zprofmax on the loaded facet base

// `sidetest`: right 1 when the part is lower 2.0 to the left of the
// segment than to its right, left 1 when higher; both 0 for a segment
// shorter than 0.01.
void sidetest(const ToolProbe& probe, float x1, float y1, float x2, float y2, int& right, int& left);

using Records = std::vector<chain_files::LevelPathRecord>;

// Pass 1: every chain, turned where the votes of its segments say so.
Records orient_chains(const ChainTables& tables, const PassSettings& settings, const ToolProbe& probe);

// A join pass over chains of pass number `pass`; joined is set when a
// pair was joined. With merge allowed and nothing joined, the merged form
// replaces the output (and merged is set).
struct JoinResult {
  Records records;
  bool joined = false;
  bool merged = false;
};
JoinResult join_chains(ChainTables tables, const PassSettings& settings, int pass, bool merge_allowed);

// The final pass. The current point is carried from one cycle's final
// pass to the next.
struct ResultPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t kind = 0;
  bool operator==(const ResultPoint&) const = default;
};
struct ToolPosition {
  float x = 0.0f;
  float y = 0.0f;
};
std::vector<ResultPoint> final_pass(ChainTables tables, const PassSettings& settings, const ToolProbe& probe,
                                    ToolPosition& current);

}  // namespace levelchain
