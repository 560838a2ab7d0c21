/*
 * Measures distances in plan and turns runs of table indices into path records. The writer gathers
 * the records of successive chain calls until take hands them over.
 */
#include "programs/levelchain/chain_geometry.h"

#include "facets/move_kind.h"
#include "programs/levelpath/contour_ordering.h"
#include "services/real_arithmetic.h"

namespace levelchain {

float plan_distance(float x1, float y1, float x2, float y2) {
  return levelpath::zwdist(x1, y1, 0.0f, x2, y2, 0.0f, 0.0f);
}

float point_distance(const ChainTables& t, int a, int b) {
  return plan_distance(t.x[static_cast<std::size_t>(a)], t.y[static_cast<std::size_t>(a)],
                       t.x[static_cast<std::size_t>(b)], t.y[static_cast<std::size_t>(b)]);
}

float near_distance(float d) { return services::stored(services::ext{2.1f} * d); }

void ChainWriter::chain(std::initializer_list<std::pair<int, int>> runs, std::int32_t level) {
  bool first = true;
  int last = 0;
  for (const auto& [from, to] : runs) {
    const int step = to >= from ? 1 : -1;
    // The end test follows the write, so a run with equal indices still gives its point. Runs {5,
    // 7} and {3, 2} give cuts at 5, 6, 7, 3, 2 with no clearance between 7 and 3.
    for (int k = from;; k += step) {
      const auto i = static_cast<std::size_t>(k);
      if (first) records_.push_back({t_.x[i], t_.y[i], safe_z_, facets::move_kind::clearance, level});
      first = false;
      records_.push_back({t_.x[i], t_.y[i], t_.z[i], facets::move_kind::cut, level});
      last = k;
      if (k == to) break;
    }
  }
  // Relies on at least one run, which sets last.
  const auto i = static_cast<std::size_t>(last);
  records_.push_back({t_.x[i], t_.y[i], safe_z_, facets::move_kind::clearance, level});
}

}  // namespace levelchain
