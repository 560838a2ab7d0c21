// `levpass`: one pass of levelpath over its working path record file. The
// file is read whole into the pass tables, closed, and written anew under
// the same name: as path records by the join pass (mode 0), the steep
// pass (3) and the corner pass (4), as the result file by the final pass
// (2). In the first pass of a cycle what does not fit the tables is moved
// to the remainder file for another cycle.
#pragma once

#include <optional>

#include "programs/chain_files/path_record.h"
#include "programs/levelpath/pass_tables.h"

namespace levelpath {

inline constexpr int join_mode = 0;
inline constexpr int joined_mode = 1;  // returned by a join pass that joined
inline constexpr int final_mode = 2;
inline constexpr int steep_mode = 3;
inline constexpr int corner_mode = 4;

// Where loading stops in the first pass of a cycle: after a point that
// takes the count past `points`, at a chain end past `points_at_end`, or
// at a chain end that takes the chain count past `chains`. They keep a
// cycle within the tables the later passes of the cycle work on.
struct LoadLimits {
  int points = 199994;
  int points_at_end = 180000;
  int chains = 9998;
};

// The values every pass derives from the settings.
PassConstants pass_constants(const PathSettings& settings, int pass);

// The chains of the records of unit, up to its end, a read error or, when
// limited, a limit. stopped tells that a limit ended the loading; the unit
// is then at the first record not loaded. A stop after a point keeps that
// point's record in overlap: the remainder starts with it, so that the
// chain cut there goes on in the next cycle from its last point loaded.
struct Loaded {
  PassTables tables;
  bool stopped = false;
  std::optional<chain_files::PathRecord> overlap;
};
Loaded load_chains(int unit, bool limited, const LoadLimits& limits = {});

// mode: join_mode (or joined_mode), steep_mode, corner_mode or final_mode
// in; a join pass returns joined_mode when it joined a pair of chains,
// else join_mode. Sets settings.remainder when records were left over.
void levpass(int& mode, int pass, const LevelTable& levels, float margin, PathSettings& settings,
             const LoadLimits& limits = {});

// Every path record of in, from where it stands, onto out, up to the end
// of in or a read error.
void copy_path_records(int in, int out);

// The pairing of the join pass: partner[i] is set to the chain of i's
// height that ends nearest the start of i (within the join distance, and
// nearer to that start than to the end of i; the later chain of equals),
// among the chains not yet paired, the chains taken in index order; mark
// is 1 for a chain so taken, 0 for the others. True when a pair was made.
bool pair_chains(PassTables& tables, float join_distance);

// The join pass on loaded tables: in front of each chain the chain of its
// height that ends nearest its start (within the join distance, and nearer
// to that start than to its end); every chain written once, its records
// at its own height. joined is set when a pair was joined.
void join_pass(int unit, PassTables& tables, const PassConstants& constants, bool& joined);

}  // namespace levelpath
