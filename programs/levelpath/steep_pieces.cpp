#include "programs/levelpath/steep_pieces.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "facets/move_kind.h"
#include "geometry/space_geometry.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelpath/contour_ordering.h"
#include "programs/levelpath/point_queries.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/sequential_open.h"

namespace levelpath {
namespace {

using services::ext;
using services::stored;
namespace move_kind = facets::move_kind;

constexpr float no_previous = 100000.0f;  // a previous point this far out is none
constexpr float unknown_reach = 100000.0f;
constexpr float far_reach = 1e7f;
constexpr float tan_guard = 1e-7f;
constexpr float reach_steps = 10.0f;
// Long segments are sampled in this many parts, shorter ones every
// sample_factor d but no closer than min_spacing.
constexpr float long_segment_steps = 2000.0f;
constexpr float long_segment_parts = 4990.0f;
constexpr float sample_factor = 0.4f;
constexpr float min_spacing = 0.1f;

float closing_distance(const PassTables& t, int c) {
  const int f = t.first[c];
  const int l = t.last[c];
  return zwdist(t.x[f], t.y[f], 0.0f, t.x[l], t.y[l], 0.0f, 0.0f);
}

void set_steep(PassTables& t, int from, int to) {
  for (int k = from; k <= to; ++k) t.attr[k] = 1;
}

// The plan box of the points k .. l for every k of a chain.
class TailBoxes {
 public:
  TailBoxes(const PassTables& t, int f, int l) : f_(f), w_(static_cast<std::size_t>(l - f + 1)) {
    PointBox b;
    for (int k = l; k >= f; --k) {
      b.xmin = std::min(b.xmin, t.x[k]);
      b.xmax = std::max(b.xmax, t.x[k]);
      b.ymin = std::min(b.ymin, t.y[k]);
      b.ymax = std::max(b.ymax, t.y[k]);
      w_[static_cast<std::size_t>(k - f)] = b;
    }
  }
  const PointBox& from(int k) const { return w_[static_cast<std::size_t>(k - f_)]; }

 private:
  int f_;
  std::vector<PointBox> w_;
};

struct Sample {
  float x = chain_files::xyz_marker;
  float y = chain_files::xyz_marker;
  float z = chain_files::xyz_marker;
};

class PieceWriter {
 public:
  PieceWriter(int unit, int samples, const PassTables& t, const PathSettings& s, const PassConstants& c)
      : unit_(unit), samples_(samples), t_(t), s_(s), c_(c) {
    lim_ = stored(std::max(ext{2.0f * ext{s.clearance}}, ext{s.level_gap} / (ext{c.tan_a} + tan_guard)) +
                  reach_steps * ext{s.d});
    double_tolerance_ = 2.0f * ext{c.closing_tolerance};
  }

  void chain(int c) {
    const int f = t_.first[c];
    const int l = t_.last[c];
    const float h = t_.z[c];
    const float cd = closing_distance(t_, c);
    const PointBox box = boxpts(t_, f, l);
    const float hp = stored((ext{box.xmax} - box.xmin) + (ext{box.ymax} - box.ymin));
    if (cd < c_.closing_tolerance && box.size < s_.flat_size && !s_.keep_all) return;
    const bool closed = cd <= c_.closing_tolerance;
    // On a closed chain the pass may stop short of its end where the rest
    // lies within the closing tolerance of the start.
    const bool may_stop = closed && double_tolerance_ < hp;
    bool steep = false;
    for (int k = f; k <= l && !steep; ++k) steep = t_.attr[k] != 0;
    reach_ = far_reach;
    int w = 0;
    bool split = false;
    std::optional<TailBoxes> tails;
    if (may_stop) tails.emplace(t_, f, l);
    for (int k = f; k <= l; ++k) {
      if (t_.attr[k] != 1 && steep) sample(f, l, k, h);
      // Any shallow point, whether or not it ends a piece, keeps the chain
      // from going back to its first point at the end.
      if (t_.attr[k] == 0) {
        if (w != 0) separator(w);
        w = 0;
        split = true;
        reach_ = far_reach;
        continue;
      }
      if (w == 0) separator(k);
      chain_files::write_path_record(unit_, {t_.x[k], t_.y[k], h, move_kind::cut, t_.attr[k]});
      w = k;
      if (may_stop && near_start(f, k, cd, *tails)) break;
    }
    if (w == 0) return;
    if (!split && may_stop) {
      chain_files::write_path_record(unit_, {t_.x[f], t_.y[f], h, move_kind::cut, t_.attr[f]});
      w = f;
    }
    separator(w);
  }

 private:
  void separator(int k) {
    chain_files::write_path_record(unit_, {t_.x[k], t_.y[k], s_.safe_z, move_kind::clearance, t_.attr[k]});
  }

  bool near_start(int f, int k, float cd, const TailBoxes& tails) const {
    const float e = geometry::plane_distance(t_.x[f], t_.y[f], t_.x[k], t_.y[k]);
    if (!(e < cd && e <= s_.d)) return false;
    const PointBox& b = tails.from(k);
    return ext{b.xmax} - b.xmin <= c_.closing_tolerance && ext{b.ymax} - b.ymin <= c_.closing_tolerance;
  }

  // The samples of the shallow point k: the point itself at the start of
  // the chain, else the points dividing the segment that ends at it.
  void sample(int f, int l, int k, float h) {
    if (k == f) {
      take(f, l, t_.x[k], t_.y[k], h);
      return;
    }
    const float seglen = geometry::plane_distance(t_.x[k - 1], t_.y[k - 1], t_.x[k], t_.y[k]);
    const float spacing = ext{seglen} >= long_segment_steps * ext{s_.d}
                              ? stored(ext{seglen} / long_segment_parts)
                              : std::max(stored(sample_factor * ext{s_.d}), min_spacing);
    int n = 0;
    geometry::subdseg(t_.x[k - 1], t_.y[k - 1], 0.0f, t_.x[k], t_.y[k], 0.0f, spacing, n, xs_, ys_, zs_);
    for (int i = 0; i < n; ++i) take(f, l, xs_[static_cast<std::size_t>(i)], ys_[static_cast<std::size_t>(i)], h);
  }

  // The reach is the distance from the last sample to the nearest steep
  // point: moving on by dd it is at most reach + dd, so the search is
  // needed only when that may exceed the limit.
  void take(int f, int l, float x, float y, float h) {
    if (x != previous_.x || y != previous_.y || h != previous_.z) {
      const float dd = reach_ >= unknown_reach ? far_reach : geometry::plane_distance(previous_.x, previous_.y, x, y);
      int flag = 1;
      if (ext{reach_} + dd > lim_) {
        const NearCut near = nearcut(t_, l, f, x, y, lim_);
        flag = near.flag;
        reach_ = near.dmin;
      } else {
        reach_ = stored(ext{reach_} + dd);
      }
      if (flag == 1) chain_files::write_xyz(samples_, {x, y, h});
    }
    previous_ = {x, y, h};
  }

  int unit_;
  int samples_;
  const PassTables& t_;
  const PathSettings& s_;
  const PassConstants& c_;
  float lim_ = 0.0f;
  ext double_tolerance_ = 0.0;
  float reach_ = far_reach;
  Sample previous_;
  std::vector<float> xs_, ys_, zs_;
};

}  // namespace

void fill_gaps(PassTables& t, const PathSettings& s, const PassConstants& c) {
  for (int ch = 1; ch <= t.nch; ++ch) {
    const int f = t.first[ch];
    const int l = t.last[ch];
    // A chain of one point (only the last chain of a file can be one) has
    // no second point whose attribute its first could take.
    if (l <= f) continue;
    const bool closed = closing_distance(t, ch) <= c.closing_tolerance;
    float g = 0.0f;
    int start = 0;
    float px = no_previous, py = 0.0f;
    for (int k = f; k <= l; ++k) {
      if (t.attr[k] == 1) {
        // A run at the start of the chain continues the one at its end,
        // which only a closed chain has.
        if (g > 0.0f && g <= s.gap_length && start != 0 && (start != f || closed)) set_steep(t, start, k - 1);
        g = 0.0f;
        start = 0;
      } else {
        if (px < no_previous) g = stored(ext{g} + geometry::plane_distance(px, py, t.x[k], t.y[k]));
        if (start == 0) start = k;
      }
      px = t.x[k];
      py = t.y[k];
    }
    if (closed) t.attr[f] = t.attr[f + 1];
    if (g > 0.0f && g <= s.gap_length && closed && start != 0 && start != f && t.attr[f] == 1 && t.attr[f + 1] == 1)
      set_steep(t, start, l);
  }
}

void steep_pass(int unit, PassTables& t, const PathSettings& s, const PassConstants& c) {
  fill_gaps(t, s, c);
  const int samples = services::freeunit();
  int err = 0;
  services::openunf(samples, flat_sample_name, 2, err);
  PieceWriter writer(unit, samples, t, s, c);
  for (int ch = 1; ch <= t.nch; ++ch) writer.chain(ch);
  if (!s.keep_all) {
    services::close_unit(samples);
    return;
  }
  // Every chain is kept, so no entry needs to look for flat ground.
  services::close_unit(samples, services::Keep::delete_file);
  services::openunf(samples, flat_sample_name, 2, err);
  chain_files::write_xyz(samples, chain_files::xyz_separator);
  services::close_unit(samples);
}

}  // namespace levelpath
