#include "programs/levelchain/open_chain_points.h"

#include <algorithm>
#include <cmath>

#include "programs/levelchain/chain_geometry.h"
#include "services/real_arithmetic.h"

namespace levelchain {
namespace {

using levelpath::TreeBox;
using levelpath::TreePoint;
using services::ext;
using services::stored;

// The finite points of the open chains, with their chain as id.
std::vector<TreePoint> open_points(const ChainTables& t) {
  std::vector<TreePoint> points;
  for (std::size_t c = 0; c < t.chains.size(); ++c) {
    const Chain& chain = t.chains[c];
    if (chain.mark != 0) continue;
    for (int k = chain.first; k <= chain.last; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // A point with a coordinate that is no finite number is at no
      // distance below the cap.
      if (std::isfinite(t.x[i]) && std::isfinite(t.y[i])) points.push_back({t.x[i], t.y[i], static_cast<int>(c)});
    }
  }
  return points;
}

}  // namespace

OpenChainPoints::OpenChainPoints(const ChainTables& t)
    : tree_(open_points(t), static_cast<int>(t.chains.size())), open_(t.chains.size(), false) {
  for (std::size_t c = 0; c < t.chains.size(); ++c)
    if (t.chains[c].mark == 0) open_[c] = true, last_open_ = c;
}

void OpenChainPoints::close(std::size_t chain) {
  if (chain >= open_.size() || !open_[chain]) return;
  open_[chain] = false;
  tree_.remove(static_cast<int>(chain));
  while (last_open_ && !open_[*last_open_]) last_open_ = *last_open_ == 0 ? std::nullopt : std::optional(*last_open_ - 1);
}

std::optional<std::size_t> OpenChainPoints::nearest_chain(float x, float y, float cap) const {
  if (!last_open_) return std::nullopt;
  float best = cap;
  int chosen = -1;
  if (std::isfinite(x) && std::isfinite(y)) {
    // The distance of the box's nearest corner or side, rounded as every
    // distance is: no point of the box is nearer.
    const auto bound = [&](const TreeBox& box) {
      const ext dx = std::max({0.0, ext{box.xmin} - x, ext{x} - box.xmax});
      const ext dy = std::max({0.0, ext{box.ymin} - y, ext{y} - box.ymax});
      return stored(std::sqrt(dy * dy + dx * dx));
    };
    const auto visit = [&](const TreePoint& p) {
      const float d = plan_distance(x, y, p.x, p.y);
      if (!(d < cap) || d > best || (d == best && p.id < chosen)) return;
      best = d;
      chosen = p.id;
    };
    tree_.search(bound, [&] { return best; }, visit);
  }
  // With no point below the cap every open chain is at the cap: the last wins.
  return chosen >= 0 ? static_cast<std::size_t>(chosen) : *last_open_;
}

}  // namespace levelchain
