/*
 * Joins the chains of one level end to start and sends the result to the output files. A Joiner
 * serves one level: its constructor marks the chains that start near another's end, then run picks
 * a beginning, appends chains while a near continuation exists and tries to close the buffer. A
 * joined chain that stays open waits in the buffer until the next one begins or no chain is left,
 * so the order of calls in run matters. curve passes each finished chain on to putniv, when a
 * chain file is open, and to putpieces.
 */
#include "programs/levelorder/chain_joining.h"

#include <cmath>
#include <optional>

#include "programs/chain_files/level_chain_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/levelorder/chain_pieces.h"
#include "programs/levelorder/level_chain_points.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/real_arithmetic.h"

namespace levelorder {
namespace {

using services::ext;

constexpr float far_away = 10000000.0f;
constexpr float tie = 1.0e-6f;
constexpr float unset_limit = 99990.0f;

// Follow marks: a chain is followed (1) when its start lies within the
// closing distance of another chain's end, free (0) when not, used (-1).
enum Mark { used = -1, free_start = 0, followed = 1 };

class Joiner {
 public:
  // A chain is not compared with itself, since one whose own ends meet would otherwise count as
  // followed and be passed over as a beginning. The work grows with the square of the number of
  // chains.
  Joiner(const LevelChains& level, float closing) : level_(level), closing_(closing) {
    const int chains = static_cast<int>(level.ends.size());
    marks_.assign(static_cast<std::size_t>(chains), free_start);
    for (int m = 1; m <= chains; ++m)
      for (int k = 1; k <= chains; ++k)
        if (k != m && distance(start(m), end(k)) < closing_) marks_[index(m)] = followed;
  }

  std::vector<Chain> run() {
    for (;;) {
      first_.reset();
      // Starts at far_away so that the first use of a round completes the open chain the round
      // before may have left in the buffer.
      float best = far_away;
      std::optional<int> m = first_chain();
      if (!m) {
        complete();
        return std::move(done_);
      }
      while (m) {
        use(*m, best);
        m = nearest_continuation(best);
      }
      close_if_ends_meet();
    }
  }

 private:
  static std::size_t index(int m) { return static_cast<std::size_t>(m - 1); }
  // ends holds the 1-based last points: with ends 4 and 7, chain 2 runs from 5 to 7.
  int start(int m) const { return m == 1 ? 1 : level_.ends[index(m - 1)] + 1; }
  int end(int m) const { return level_.ends[index(m)]; }
  const ChainPoint& point(int i) const { return level_.points[static_cast<std::size_t>(i - 1)]; }
  float distance(int i, int j) const { return distance(point(i), point(j)); }
  static float distance(const ChainPoint& a, const ChainPoint& b) { return plane_distance(a.x, a.y, b.x, b.y); }
  int chains() const { return static_cast<int>(marks_.size()); }

  std::optional<int> first_chain() const {
    for (int m = 1; m <= chains(); ++m)
      if (marks_[index(m)] == free_start) return m;
    // Serves rings in which each chain follows another, and chains whose predecessor went on with
    // a different one; the first pass never returns these.
    for (int m = 1; m <= chains(); ++m)
      if (marks_[index(m)] != used) return m;
    return std::nullopt;
  }

  void use(int m, float best) {
    marks_[index(m)] = used;
    // Far from the last chain: what the buffer holds is a joined chain
    // left open; it is complete now.
    if (best > closing_) complete();
    for (int i = start(m); i <= end(m); ++i) {
      // Set only on an empty buffer, so the completing above has to come before this loop.
      if (joined_.empty()) first_ = point(i);
      joined_.push_back(point(i));
      if (static_cast<int>(joined_.size()) >= level_point_capacity) {
        services::trtmsg("m = 150000 subroutine curve");
        services::program_stop();
      }
    }
    last_ = point(end(m));
  }

  // The later of two chains at the same distance wins.
  std::optional<int> nearest_continuation(float& best) const {
    best = far_away;
    std::optional<int> pick;
    for (int m = 1; m <= chains(); ++m) {
      if (marks_[index(m)] == used) continue;
      const float d = distance(last_, point(start(m)));
      best = std::min(best, d);
      if (std::fabs(ext{best} - d) < tie) pick = m;
    }
    if (pick && best < closing_) return pick;
    return std::nullopt;
  }

  void close_if_ends_meet() {
    if (first_ && first_->x < unset_limit && distance(*first_, last_) < closing_) {
      joined_.push_back(*first_);
      complete();
    }
  }

  void complete() {
    if (!joined_.empty()) done_.push_back(std::move(joined_));
    // A moved-from vector has unspecified content; the clearing is what makes the tests for an
    // empty buffer reliable.
    joined_.clear();
  }

  const LevelChains& level_;
  float closing_;
  std::vector<int> marks_;
  Chain joined_;
  std::optional<ChainPoint> first_;
  ChainPoint last_;
  std::vector<Chain> done_;
};

}  // namespace

std::vector<Chain> join_chains(const LevelChains& level, float d) {
  if (level.points.empty()) return {};
  return Joiner(level, static_cast<float>(3.0 * d)).run();
}

void curve(const LevelChains& level, float z, float d, const LevelOutput& output, int& pieces) {
  for (const Chain& chain : join_chains(level, d)) {
    if (output.chain_unit != 0)
      for (const chain_files::XyzRecord& r : putniv(chain, z)) chain_files::write_xyz(output.chain_unit, r);
    const Pieces written = putpieces(chain, z, output.gap, output.kind);
    for (const chain_files::PathRecord& r : written.records) chain_files::write_path_record(output.path_unit, r);
    pieces += written.count;
  }
}

}  // namespace levelorder
