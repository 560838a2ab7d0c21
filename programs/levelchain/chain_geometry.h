// Plan distances between the points of the chain tables, and the writer
// of chains as level path records.
#pragma once

#include <initializer_list>
#include <utility>

#include "programs/levelchain/chain_passes.h"

namespace levelchain {

float plan_distance(float x1, float y1, float x2, float y2);
float point_distance(const ChainTables& t, int a, int b);
// 2.1 d: ends nearer than this belong together.
float near_distance(float d);

// Writes chains as a clearance record at the first point, the points as
// cut records and a clearance record at the last point, all at the safe Z
// of the writer and with the given level number. A chain is one or more
// runs of point indices, each run from its first to its last index
// (either way).
class ChainWriter {
 public:
  ChainWriter(const ChainTables& tables, float safe_z) : t_(tables), safe_z_(safe_z) {}
  void chain(std::initializer_list<std::pair<int, int>> runs, std::int32_t level);
  Records take() { return std::move(records_); }

 private:
  const ChainTables& t_;
  float safe_z_;
  Records records_;
};

}  // namespace levelchain
