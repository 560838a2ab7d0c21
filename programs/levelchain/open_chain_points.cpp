#include "programs/levelchain/open_chain_points.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "programs/levelchain/chain_geometry.h"

namespace levelchain {
namespace {

constexpr int leaf_size = 8;
// A box's distance is taken this little shorter, so that the rounding of
// a distance can never bring a point of a passed-over box to the best.
constexpr double box_shortening = 1.0 - 1e-12;

}  // namespace

OpenChainPoints::OpenChainPoints(const ChainTables& t) {
  const std::size_t chains = t.chains.size();
  open_.assign(chains, false);
  for (std::size_t c = 0; c < chains; ++c) {
    const Chain& chain = t.chains[c];
    if (chain.mark != 0) continue;
    open_[c] = true;
    last_open_ = c;
    for (int k = chain.first; k <= chain.last; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // A point with a coordinate that is no finite number is at no
      // distance below the cap.
      if (!std::isfinite(t.x[i]) || !std::isfinite(t.y[i])) continue;
      x_.push_back(t.x[i]);
      y_.push_back(t.y[i]);
      chain_of_.push_back(c);
    }
  }
  alive_.assign(x_.size(), true);
  if (!x_.empty()) {
    // The points put in tree order, each node's points side by side.
    std::vector<int> order(x_.size());
    std::iota(order.begin(), order.end(), 0);
    build(order, 0, static_cast<int>(order.size()));
    std::vector<float> xs, ys;
    std::vector<std::size_t> cs;
    for (const int p : order) {
      const auto i = static_cast<std::size_t>(p);
      xs.push_back(x_[i]);
      ys.push_back(y_[i]);
      cs.push_back(chain_of_[i]);
    }
    x_ = std::move(xs);
    y_ = std::move(ys);
    chain_of_ = std::move(cs);
  }

  start_of_chain_.assign(chains + 1, 0);
  for (const std::size_t c : chain_of_) ++start_of_chain_[c + 1];
  std::partial_sum(start_of_chain_.begin(), start_of_chain_.end(), start_of_chain_.begin());
  by_chain_.resize(chain_of_.size());
  std::vector<int> next(start_of_chain_.begin(), start_of_chain_.end() - 1);
  for (std::size_t p = 0; p < chain_of_.size(); ++p) by_chain_[static_cast<std::size_t>(next[chain_of_[p]]++)] = static_cast<int>(p);
}

int OpenChainPoints::build(std::vector<int>& order, int lo, int hi) {
  const auto point = [&](int p) { return static_cast<std::size_t>(order[static_cast<std::size_t>(p)]); };
  Node n{x_[point(lo)], x_[point(lo)], y_[point(lo)], y_[point(lo)], hi - lo, lo, hi, -1, -1};
  for (int p = lo; p < hi; ++p) {
    n.x0 = std::min(n.x0, x_[point(p)]);
    n.x1 = std::max(n.x1, x_[point(p)]);
    n.y0 = std::min(n.y0, y_[point(p)]);
    n.y1 = std::max(n.y1, y_[point(p)]);
  }
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back(n);
  if (hi - lo <= leaf_size) return at;

  // Split at the median of the wider side.
  const std::vector<float>& key = static_cast<double>(n.x1) - n.x0 >= static_cast<double>(n.y1) - n.y0 ? x_ : y_;
  const int mid = lo + (hi - lo) / 2;
  std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi, [&](int a, int b) {
    return key[static_cast<std::size_t>(a)] < key[static_cast<std::size_t>(b)];
  });
  const int left = build(order, lo, mid);
  const int right = build(order, mid, hi);
  nodes_[static_cast<std::size_t>(at)].left = left;
  nodes_[static_cast<std::size_t>(at)].right = right;
  return at;
}

void OpenChainPoints::close(std::size_t chain) {
  if (chain >= open_.size() || !open_[chain]) return;
  open_[chain] = false;
  for (int k = start_of_chain_[chain]; k < start_of_chain_[chain + 1]; ++k) {
    const int p = by_chain_[static_cast<std::size_t>(k)];
    alive_[static_cast<std::size_t>(p)] = false;
    for (int n = 0; n >= 0;) {
      Node& node = nodes_[static_cast<std::size_t>(n)];
      --node.count;
      n = node.left < 0 ? -1 : (p < nodes_[static_cast<std::size_t>(node.left)].hi ? node.left : node.right);
    }
  }
  while (last_open_ && !open_[*last_open_]) last_open_ = *last_open_ == 0 ? std::nullopt : std::optional(*last_open_ - 1);
}

void OpenChainPoints::search(int at, float x, float y, float cap, Best& best) const {
  const Node& n = nodes_[static_cast<std::size_t>(at)];
  if (n.count == 0) return;
  const double dx = std::max({0.0, static_cast<double>(n.x0) - x, static_cast<double>(x) - n.x1});
  const double dy = std::max({0.0, static_cast<double>(n.y0) - y, static_cast<double>(y) - n.y1});
  const auto reach = static_cast<float>(std::sqrt(dx * dx + dy * dy) * box_shortening);
  if (reach >= cap || reach > best.distance) return;
  if (n.left < 0) {
    for (int p = n.lo; p < n.hi; ++p) {
      const auto i = static_cast<std::size_t>(p);
      if (!alive_[i]) continue;
      const float d = plan_distance(x, y, x_[i], y_[i]);
      if (!(d < cap)) continue;
      if (!best.found || d < best.distance || (d == best.distance && chain_of_[i] > best.chain))
        best = {d, chain_of_[i], true};
    }
    return;
  }
  // The nearer child first, so that the farther one is passed over more often.
  const Node& l = nodes_[static_cast<std::size_t>(n.left)];
  const Node& r = nodes_[static_cast<std::size_t>(n.right)];
  const auto gap = [&](const Node& c) {
    const double ex = std::max({0.0, static_cast<double>(c.x0) - x, static_cast<double>(x) - c.x1});
    const double ey = std::max({0.0, static_cast<double>(c.y0) - y, static_cast<double>(y) - c.y1});
    return ex * ex + ey * ey;
  };
  const bool left_first = gap(l) <= gap(r);
  search(left_first ? n.left : n.right, x, y, cap, best);
  search(left_first ? n.right : n.left, x, y, cap, best);
}

std::optional<std::size_t> OpenChainPoints::nearest_chain(float x, float y, float cap) const {
  if (!last_open_) return std::nullopt;
  Best best{cap};
  if (std::isfinite(x) && std::isfinite(y) && !nodes_.empty()) search(0, x, y, cap, best);
  // With no point below the cap every open chain is at the cap: the last wins.
  return best.found ? best.chain : *last_open_;
}

}  // namespace levelchain
