/*
 * Splits a joined chain into pieces by the length of its shallow runs. putpieces picks the
 * starting point, and PieceWriter walks the points in order, holding a shallow run back as a start
 * index and a length until the next steep point decides whether it is written or dropped. A loop
 * that starts after point 1 takes a second walk on the same writer, so that the run and piece
 * state carry over the seam.
 */
#include "programs/levelorder/chain_pieces.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "services/real_arithmetic.h"

namespace levelorder {
namespace {

using services::ext;

constexpr float same_point = 1.0e-6f;

float added(float run, float d) { return static_cast<float>(ext{run} + d); }

// The walk of putpieces over one joined chain, indices 1-based.
class PieceWriter {
 public:
  PieceWriter(const Chain& chain, float z, float gap, std::int32_t kind, bool closed)
      : chain_(chain), n_(static_cast<int>(chain.size())), z_(z), gap_(gap), kind_(kind), closed_(closed) {}

  void walk(int from, int to) {
    for (int i = from; i <= to; ++i) {
      if (at(i).attribute == 1) steep(i, to);
      else shallow(i);
    }
  }
  Pieces take() { return std::move(out_); }

 private:
  const ChainPoint& at(int i) const { return chain_[static_cast<std::size_t>(i - 1)]; }
  float step(int i) const { return plane_distance(at(i - 1).x, at(i - 1).y, at(i).x, at(i).y); }
  void write(int k) { out_.records.push_back({at(k).x, at(k).y, z_, kind_, at(k).attribute}); }
  void write(int from, int to) {
    for (int k = from; k <= to; ++k) write(k);
  }

  void steep(int i, int last_of_pass) {
    // Shallow points before the first piece of an open chain are never machined.
    if (!piece_open_ && !closed_) run_ = 0.0f;
    if (run_ > 0.0f) {
      if (i > 1) run_ = added(run_, step(i));
      if (run_ < gap_) {
        // A run of a closed chain that began at the end of the first pass
        // goes on from the chain's first point.
        if (closed_ && last_of_pass < run_start_) {
          write(run_start_, n_);
          run_start_ = 1;
        }
        write(run_start_, i - 1);
      } else {
        piece_open_ = false;
        // No piece is begun on the last point of a walk: in an open chain it would hold a single
        // point, and the second walk of a loop ends on the point the loop began with.
        if (i == last_of_pass) return;
      }
    }
    if (!piece_open_) {
      out_.records.push_back({chain_files::path_marker, chain_files::path_marker, chain_files::path_marker,
                              facets::move_kind::separator, at(i).attribute});
      piece_open_ = true;
      ++out_.count;
    }
    run_start_ = 0;
    run_ = 0.0f;
    write(i);
  }

  void shallow(int i) {
    if (run_start_ == 0) run_start_ = i;
    // The sum may stop growing at the gap, since only its being shorter matters. Point 1 adds no
    // step: it has no predecessor, and in a closed chain it coincides with the last point.
    if (i > 1 && run_ < gap_) run_ = added(run_, step(i));
  }

  const Chain& chain_;
  int n_;
  float z_, gap_;
  std::int32_t kind_;
  bool closed_;
  float run_ = 0.0f;
  int run_start_ = 0;  // 0: no shallow run
  bool piece_open_ = false;
  Pieces out_;
};

}  // namespace

int flatend(const Chain& chain, float gap) {
  float run = 0.0f;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const float d = k > 0 ? plane_distance(chain[k - 1].x, chain[k - 1].y, chain[k].x, chain[k].y) : 0.0f;
    if (chain[k].attribute != 0) {
      if (run > 0.0f && k > 0) run = added(run, d);
      // Strict, while steep keeps only runs below the gap: a run of exactly the gap splits a piece
      // but is not chosen as the start of a loop.
      if (run > gap) return static_cast<int>(k + 1);
      run = 0.0f;
    } else if (k > 0) {
      run = added(run, d);
    }
  }
  return 0;
}

Pieces putpieces(const Chain& chain, float z, float gap, std::int32_t kind) {
  if (chain.empty()) return {};
  const bool closed = std::fabs(ext{chain.front().x} - chain.back().x) < same_point &&
                      std::fabs(ext{chain.front().y} - chain.back().y) < same_point;
  int s = 1;
  if (closed) {
    const auto first_steep = std::find_if(chain.begin(), chain.end(), [](const ChainPoint& p) { return p.attribute != 0; });
    if (first_steep == chain.end()) return {};
    // flatend gives 0 or a steep point no earlier than the first one, so the maximum only replaces
    // the 0.
    s = std::max(static_cast<int>(first_steep - chain.begin()) + 1, flatend(chain, gap));
  }
  PieceWriter writer(chain, z, gap, kind, closed);
  writer.walk(s, static_cast<int>(chain.size()));
  if (s > 1) writer.walk(1, s);
  return writer.take();
}

}  // namespace levelorder
