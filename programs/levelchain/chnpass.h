// `chnpass`: one pass of the chain pass engine over the working file of
// the cycle, with the run settings and flags it shares with the driver.
#pragma once

#include <string_view>

#include "programs/levelchain/chain_passes.h"

namespace levelchain {

inline constexpr std::string_view working_name = "$TMP/tslcon.sup";
inline constexpr std::string_view cycle_name = "$TMP/tslcon.int";
inline constexpr std::string_view remainder_name = "$TMP/tslcon.tmp";
inline constexpr int result_unit = 88;  // the finished path, open to the end of the run

inline constexpr int final_mode = 2;

struct RunState {
  PassSettings settings;
  ToolProbe probe;
  bool int_file = false;   // the cycle works on "$TMP/tslcon.int"
  bool remainder = false;  // records were left for another cycle
  bool merge = false;      // the merge step has run in this cycle
  ToolPosition current;    // the tool after the last final pass
};

// mode: 0 for a pass of the first kinds, 2 for the final pass; on return
// 1 when another pass is wanted.
void chnpass(int& mode, int pass, RunState& state);

}  // namespace levelchain
