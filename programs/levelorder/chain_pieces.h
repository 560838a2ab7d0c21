// `putpieces` and `flatend`: a joined chain as pieces of the path record
// file. Steep points (attribute 1) are machined at the level; a shallow run
// between two steep points stays in the piece while it is shorter than the
// shallow gap G, a longer one is dropped and ends the piece. Shallow points
// before the first and after the last steep point of an open chain are
// never written. A closed chain is written as a loop that begins at the
// steep point ending its first long shallow run (`flatend`), or at its
// first steep point.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/chain_files/path_record.h"
#include "programs/levelorder/level_chains.h"

namespace levelorder {

// The 1-based index of the steep point that ends the first shallow run
// strictly longer than gap, 0 when there is none.
int flatend(const Chain& chain, float gap);

struct Pieces {
  std::vector<chain_files::PathRecord> records;  // piece headers and points
  int count = 0;                                 // piece headers among them
};

Pieces putpieces(const Chain& chain, float z, float gap, std::int32_t kind);

}  // namespace levelorder
