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

// The finite points of the chains (the open ones only or all), with their
// chain as id.
std::vector<TreePoint> chain_points(const ChainTables& t, bool open_only) {
  std::vector<TreePoint> points;
  for (std::size_t c = 0; c < t.chains.size(); ++c) {
    const Chain& chain = t.chains[c];
    if (open_only && chain.mark != 0) continue;
    for (int k = chain.first; k <= chain.last; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // A point with a coordinate that is no finite number is at no
      // distance below the cap.
      if (std::isfinite(t.x[i]) && std::isfinite(t.y[i])) points.push_back({t.x[i], t.y[i], static_cast<int>(c)});
    }
  }
  return points;
}

// The distance of the box's nearest corner or side from (x, y), rounded as
// every distance is: no point of the box is nearer.
float box_distance(const TreeBox& box, float x, float y) {
  const ext dx = std::max({0.0, ext{box.xmin} - x, ext{x} - box.xmax});
  const ext dy = std::max({0.0, ext{box.ymin} - y, ext{y} - box.ymax});
  return stored(std::sqrt(dy * dy + dx * dx));
}

}  // namespace

OpenChainPoints::OpenChainPoints(const ChainTables& t)
    : tree_(chain_points(t, true), static_cast<int>(t.chains.size())), open_(t.chains.size(), false) {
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
    const auto bound = [&](const TreeBox& box) { return box_distance(box, x, y); };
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

AllChainPoints::AllChainPoints(const ChainTables& t)
    : tree_(chain_points(t, false), static_cast<int>(t.chains.size())) {}

bool AllChainPoints::nearest_is_cut(const std::vector<Chain>& chains, std::size_t candidate, float x, float y,
                                    float cap) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  // The points at the smallest distance, and whether each lies strictly
  // inside the search box of that size.
  struct Tie {
    int chain;
    bool inside;
  };
  std::vector<Tie> ties;
  float best = cap;
  const auto visit = [&](const TreePoint& p) {
    if (static_cast<std::size_t>(p.id) == candidate) return;
    const float d = plan_distance(x, y, p.x, p.y);
    if (!(d <= best)) return;
    if (d < best) ties.clear();
    best = d;
    ties.push_back({p.id, std::fabs(ext{p.x} - x) < d && std::fabs(ext{p.y} - y) < d});
  };
  tree_.search([&](const TreeBox& box) { return box_distance(box, x, y); }, [&] { return best; }, visit);
  // Below the cap the first chain at the distance is taken on its way
  // down; at the cap, as for every later chain, only a point inside the
  // box takes a chain.
  int nearest = -1;
  if (best < cap)
    for (const Tie& t : ties) nearest = nearest < 0 ? t.chain : std::min(nearest, t.chain);
  for (const Tie& t : ties)
    if (t.inside) nearest = std::max(nearest, t.chain);
  return nearest < 0 || chains[static_cast<std::size_t>(nearest)].mark != 0;
}

}  // namespace levelchain
