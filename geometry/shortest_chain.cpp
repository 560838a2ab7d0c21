/*
 * Finds the shortest chain by Dijkstra's method with a plain scan for the nearest point, repeated
 * for growing link thresholds until the last point is reached. For each threshold settle rebuilds
 * the Chain from nothing, and shortch then follows the predecessors back from point n into the
 * tail of path.
 */
#include "geometry/shortest_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "geometry/space_geometry.h"
#include "services/console.h"
#include "services/program_stop.h"
#include "services/real_loop.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

// Serves both as the cost of a link over the threshold and as the starting distance. A sum that
// includes it is therefore never below a starting distance, and such a link is never taken.
constexpr float no_link = 99999.0f;
constexpr float least_step = 0.2f;

struct Chain {
  std::vector<float> distance;
  std::vector<int> before;  // 1-based predecessor of each point
};

// Settles the points one by one from point 1, always the unsettled one of
// least distance (the first of equal ones); true once point n is settled.
bool settle(int n, std::span<const float> x, std::span<const float> y, std::span<const float> z, float t,
            Chain& chain) {
  const auto count = static_cast<std::size_t>(n);
  chain.distance.assign(count, no_link);
  chain.before.assign(count, 1);
  std::vector<bool> settled(count, false);
  chain.distance[0] = 0.0f;
  settled[0] = true;
  std::size_t q = 0;
  while (q != count - 1) {
    for (std::size_t i = 0; i < count; ++i) {
      if (settled[i]) continue;
      float d = 0.0f;
      // The link is measured in the plane of point i.
      dist3d(x[i], y[i], z[i], x[q], y[q], z[i], d);
      const float cost = d <= t ? d : no_link;
      const float through = stored(ext{cost} + chain.distance[q]);
      if (through < chain.distance[i]) {
        chain.distance[i] = through;
        chain.before[i] = static_cast<int>(q) + 1;
      }
    }
    std::size_t next = count;
    for (std::size_t i = 0; i < count; ++i)
      if (!settled[i] && chain.distance[i] < no_link && (next == count || chain.distance[i] < chain.distance[next]))
        next = i;
    // No point left can be reached with links this short; only a larger threshold can help.
    if (next == count) return false;
    settled[next] = true;
    q = next;
  }
  return true;
}

}  // namespace

void shortch(float dmin, float dmax, int n, std::span<const float> x, std::span<const float> y,
             std::span<const float> z, std::vector<int>& path, float& len) {
  len = 0.0f;
  if (n > shortch_capacity) {
    services::console_list({" n > 300"});
    services::program_stop();
  }
  path.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  if (n < 1) return;
  const auto count = static_cast<std::size_t>(n);
  if (x.size() < count || y.size() < count || z.size() < count)
    throw std::invalid_argument("point count beyond the point arrays");
  // The lower bound keeps the step positive when dmin equals dmax. For 0.5 to 1.2 a quarter is
  // 0.175, so 0.2 is used and the thresholds are 0.5, 0.7, 0.9 and 1.1.
  const float step = std::max(stored(std::fabs(ext{dmax} - dmin) / 4.0), least_step);
  Chain chain;
  bool linked = false;
  services::for_real_range(dmin, dmax, step, [&](float t) {
    std::fill(path.begin(), path.end(), 0);
    if (!settle(n, x, y, z, t, chain)) return true;
    len = chain.distance[count - 1];
    int p = n;
    // A predecessor is settled before its successor, so the walk meets no point twice and the n
    // slots suffice.
    for (std::size_t slot = count; slot > 0; --slot) {
      path[slot - 1] = p;
      if (p == 1) break;
      p = chain.before[static_cast<std::size_t>(p - 1)];
    }
    linked = true;
    return false;
  });
  if (!linked) len = 0.0f;
}

}  // namespace geometry
