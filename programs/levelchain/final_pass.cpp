// The final pass of the chain pass engine: cut order, entry points and
// links of the finished tool path.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "facets/move_kind.h"
#include "programs/levelchain/chain_geometry.h"
#include "programs/levelchain/chain_passes.h"
#include "programs/levelchain/open_chain_points.h"
#include "services/real_arithmetic.h"

namespace levelchain {
namespace {

using services::ext;
using services::stored;

constexpr float no_z = -99999.0f;
constexpr float entry_search = 10000.0f;
constexpr float chain_search = 10000000.0f;
constexpr float far_link = 500.0f;
constexpr int shortest_cut = 2;     // a chain of three points or fewer is not cut
constexpr int closable = 25;        // a closed chain spans more than this
constexpr int largest_reversal = 10000;
constexpr int level_jump = 5;
constexpr int iteration_cap = 100000;

// How the tool gets to the next chain: up to a clearance height and down again, straight across at
// cutting height, or across at the obstacle's height.
enum class Link { retract, direct, over_obstacle };

// The sampling step of a link's profile: a fifth of its length, at most 1.
float profile_step(float b) { return std::min(stored(ext{0.2f} * b), 1.0f); }

// An index of -1 means that no point came inside the search box; distance then still holds the
// starting value.
struct Nearest {
  int index = -1;
  float distance = 0.0f;
};

// The point of a chain nearest to (x, y), points compared only while both
// offsets are below the best so far; ties go to the later point.
Nearest nearest_point(const ChainTables& t, const Chain& c, float x, float y, float start) {
  Nearest n{-1, start};
  for (int k = c.first; k <= c.last; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The box test saves the distance calculation for points that cannot be nearer. Seen from the
    // origin with a best of 5 held by (3, 4), a later (4, 3) is compared and takes over, while (5,
    // 0) is left out because its offset is not below 5.
    if (!(std::fabs(ext{t.x[i]} - x) < n.distance && std::fabs(ext{t.y[i]} - y) < n.distance)) continue;
    const float d = plan_distance(x, y, t.x[i], t.y[i]);
    if (d <= n.distance) n = {k, d};
  }
  return n;
}

class FinalPass {
 public:
  FinalPass(ChainTables& t, const PassSettings& s, const ToolProbe& probe, ToolPosition& current)
      : t_(t), s_(s), probe_(probe), cur_(current) {
    near_ = near_distance(s.d);
    // Links up to this length need no obstacle test; it is capped at 2.
    short_link_ = std::min(stored(ext{2.0f} * near_), 2.0f);
    tool_reach_ = std::max(s.tip_radius, s.outer_radius);
    clear_ = s.safe_z;
  }

  std::vector<ResultPoint> run() {
    std::vector<Chain>& chains = t_.chains;
    for (Chain& c : chains) {
      if (c.span() <= shortest_cut) c.mark = 1;
      if (c.span() > closable && point_distance(t_, c.last, c.first) <= near_) c.link = 1;
    }
    open_.emplace(t_);
    std::optional<std::size_t> current;
    if (!chains.empty() && chains[0].mark == 0) current = 0;
    for (int n = 0; n < iteration_cap; ++n) {
      if (!current) current = first_open();
      if (!current) break;
      cut_chain(*current);
      current = next_chain(*current);
    }
    // Up to the safe Z over the end of the path; without a path, no move.
    if (!out_.empty()) out_.push_back({cur_.x, cur_.y, s_.safe_z, facets::move_kind::clearance});
    return std::move(out_);
  }

 private:
  std::optional<std::size_t> first_open() const {
    for (std::size_t i = 0; i < t_.chains.size(); ++i)
      if (t_.chains[i].mark == 0) return i;
    return std::nullopt;
  }

  void point(std::size_t i, std::int32_t kind) { out_.push_back({t_.x[i], t_.y[i], t_.z[i], kind}); }

  // The obstacle between the tool and point e decides whether the link
  // stays at cutting height.
  void obstacle_test(std::size_t e, float b, Link& link) {
    zmax_ = probe_.obstacle(cur_.x, cur_.y, t_.x[e], t_.y[e], s_.safe_z, s_.allowance, profile_step(b));
    const float h = std::max(previous_z_, t_.z[e]);
    // With h = 0 and a clearance of 1, an obstacle of 0 gives a direct link, 0.5 or exactly 1 a
    // link over it, and 3 leaves the link as the retract it came in as.
    if (ext{h} + s_.clearance >= zmax_) link = h < zmax_ ? Link::over_obstacle : Link::direct;
  }

  void test_link(std::size_t e, float b, Link& link) {
    // From the tool's reach upward, the limit included, the link stays a retract and no obstacle
    // is probed.
    if (b <= short_link_)
      link = Link::direct;
    else if (b < tool_reach_)
      obstacle_test(e, b, link);
  }

  void cut_chain(std::size_t ci) {
    Chain& c = t_.chains[ci];
    c.mark = 1;
    open_->close(ci);
    Link link = Link::retract;
    const bool closed = c.link == 1;
    auto entry = static_cast<std::size_t>(c.first);
    float b = 0.0f;
    if (closed && !first_chain_) {
      const Nearest n = nearest_point(t_, c, cur_.x, cur_.y, entry_search);
      if (n.index >= 0) entry = static_cast<std::size_t>(n.index);
      b = n.distance;
      test_link(entry, b, link);
    } else if (!first_chain_) {
      b = plan_distance(cur_.x, cur_.y, t_.x[entry], t_.y[entry]);
      test_link(entry, b, link);
    }
    const bool wraps = closed && !first_chain_;
    write_link(entry, b, link);
    point(entry, facets::move_kind::cut);
    const auto first = static_cast<std::size_t>(c.first);
    const auto last = static_cast<std::size_t>(c.last);
    if (wraps) {
      for (std::size_t k = entry; k <= last; ++k) point(k, facets::move_kind::cut);
      for (std::size_t k = first; k <= entry; ++k) point(k, facets::move_kind::cut);
    } else {
      for (std::size_t k = first; k <= last; ++k) point(k, facets::move_kind::cut);
    }
    const ResultPoint& end = out_.back();
    cur_ = {end.x, end.y};
    previous_z_ = end.z;
    entry_ = entry;
  }

  void write_link(std::size_t e, float b, Link link) {
    const float ex = t_.x[e];
    const float ey = t_.y[e];
    const float ez = t_.z[e];
    using facets::move_kind::approach;
    using facets::move_kind::clearance;
    if (link == Link::direct) {
      // The climb comes first and the descent last, so the sideways move is made at the higher of
      // the two heights. From height 3 to an entry at 5 the tool rises in place to 5; to an entry
      // at 2 it crosses at 3.
      if (ez > previous_z_)
        out_.push_back({cur_.x, cur_.y, ez, approach});
      else
        out_.push_back({ex, ey, previous_z_, approach});
      return;
    }
    if (link == Link::over_obstacle) {
      // zmax_ was set by obstacle_test, the only place that chooses this link.
      out_.push_back({cur_.x, cur_.y, zmax_, approach});
      out_.push_back({ex, ey, zmax_, approach});
      return;
    }
    // For the first chain clear_ still holds the safe Z from the constructor. Later links shorter
    // than 500 use the highest point of their own profile, longer ones safe Z.
    if (!first_chain_) {
      clear_ = b < far_link ? probe_.obstacle(cur_.x, cur_.y, ex, ey, s_.safe_z, s_.clearance, profile_step(b))
                            : s_.safe_z;
    }
    clear_ = std::max(clear_, stored(ext{ez} + ext{2.0f} * s_.clearance));
    float za = no_z;
    // za is the height at which the descent above the entry ends. With the entry and the contact
    // at 0, safe Z at 50 and clear_ at 3, it becomes 1.2. A contact height of 5 would stand at
    // first, but as clear_ is below it, the result is 2.8, just under clear_; a failed contact is
    // treated the same way.
    const bool found = probe_.contact(ex, ey, s_.clearance, za);
    if (s_.safe_z > za && ext{ez} + 1.0f > za) za = stored(ext{ez} + 1.2f);
    if (s_.safe_z <= za) za = stored(ext{ez} + ext{2.0f} * s_.clearance);
    if (clear_ < za || !found) za = stored(ext{clear_} - 0.2f);
    // The first chain has no cut point before it to lift from.
    if (!first_chain_) out_.push_back({cur_.x, cur_.y, clear_, clearance});
    out_.push_back({ex, ey, clear_, clearance});
    out_.push_back({ex, ey, za, clearance});
    first_chain_ = false;
  }

  std::optional<std::size_t> next_chain(std::size_t cut) {
    const std::vector<Chain>& chains = t_.chains;
    const float ex = t_.x[entry_];
    const float ey = t_.y[entry_];
    // A chain with no point inside the search box counts at the box's size.
    const std::optional<std::size_t> candidate = open_->nearest_chain(ex, ey, chain_search);
    if (!candidate) return std::nullopt;
    Chain& c = t_.chains[*candidate];
    if (std::abs(c.level - chains[cut].level) > level_jump && !nearest_to_start_is_done(*candidate)) return std::nullopt;
    if (c.link != 1 && c.span() < largest_reversal) {
      const float d1 = distance_to(c.first);
      const float d2 = distance_to(c.last);
      if (std::fabs(ext{d1} - near_) > d2) reverse(c);
    }
    return candidate;
  }

  // Whether the chain other than the candidate that comes nearest to its
  // first point has been cut already.
  bool nearest_to_start_is_done(std::size_t candidate) {
    const Chain& c = t_.chains[candidate];
    const float x = t_.x[static_cast<std::size_t>(c.first)];
    const float y = t_.y[static_cast<std::size_t>(c.first)];
    // Made when first needed; the turning of a chain changes none of its points.
    if (!all_) all_.emplace(t_);
    return all_->nearest_is_cut(t_.chains, candidate, x, y, chain_search);
  }

  float distance_to(int k) const {
    const auto i = static_cast<std::size_t>(k);
    return plan_distance(cur_.x, cur_.y, t_.x[i], t_.y[i]);
  }

  void reverse(const Chain& c) {
    // The three coordinates are turned together and the chain's indices stay as they are, so
    // c.first now refers to the former last point.
    std::reverse(t_.x.begin() + c.first, t_.x.begin() + c.last + 1);
    std::reverse(t_.y.begin() + c.first, t_.y.begin() + c.last + 1);
    std::reverse(t_.z.begin() + c.first, t_.z.begin() + c.last + 1);
  }

  ChainTables& t_;
  const PassSettings& s_;
  const ToolProbe& probe_;
  ToolPosition& cur_;
  float near_ = 0.0f;
  float short_link_ = 0.0f;
  float tool_reach_ = 0.0f;
  float previous_z_ = no_z;
  float clear_ = 0.0f;
  float zmax_ = 0.0f;
  bool first_chain_ = true;
  std::size_t entry_ = 0;
  std::vector<ResultPoint> out_;
  std::optional<OpenChainPoints> open_;  // the points of the chains with mark 0
  std::optional<AllChainPoints> all_;
};

}  // namespace

std::vector<ResultPoint> final_pass(ChainTables tables, const PassSettings& settings, const ToolProbe& probe,
                                    ToolPosition& current) {
  // The tables were taken by value: marks and reversals change this copy only, which outlives the
  // pass object that refers to it.
  FinalPass pass(tables, settings, probe, current);
  return pass.run();
}

}  // namespace levelchain
