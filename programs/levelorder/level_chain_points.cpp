/*
 * Turns a joined chain into the records of the level's chain file: a separator, the points left by
 * polyred at the constant height z, and a closing separator. An empty chain gives no records, not
 * even separators.
 */
#include "programs/levelorder/level_chain_points.h"

#include <algorithm>

#include "geometry/polyline_reduction.h"

namespace levelorder {
namespace {

void append_reduced(const Chain& chain, std::size_t from, std::size_t count, float z,
                    std::vector<chain_files::XyzRecord>& out) {
  std::vector<float> x, y;
  for (std::size_t k = from; k < from + count; ++k) {
    x.push_back(chain[k].x);
    y.push_back(chain[k].y);
  }
  const std::vector<float> zs(count, z);
  int m = 0;
  std::vector<float> xo, yo, zo;
  geometry::polyred(chain_file_tolerance, static_cast<int>(count), x, y, zs, m, xo, yo, zo);
  for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) out.push_back({xo[k], yo[k], zo[k]});
}

}  // namespace

std::vector<chain_files::XyzRecord> putniv(const Chain& chain, float z) {
  if (chain.empty()) return {};
  std::vector<chain_files::XyzRecord> out{chain_files::xyz_separator};
  const std::size_t n = chain.size();
  // A long chain is reduced block by block, the last block taking the remainder. The block is
  // never 0, as an empty chain has returned already, so the loop advances.
  const std::size_t block = n < chain_block_limit ? n : chain_block;
  for (std::size_t from = 0; from < n; from += block) append_reduced(chain, from, std::min(block, n - from), z, out);
  out.push_back(chain_files::xyz_separator);
  return out;
}

}  // namespace levelorder
