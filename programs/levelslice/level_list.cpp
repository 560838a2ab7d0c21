/*
 * Computes the descending Z levels of a job, either by one constant step or from bands. The public
 * functions go through compute, which picks the method by whether bands are present and passes an
 * end rule that matters only for the constant step. Both methods collect into Levels, which
 * silently ignores additions once it is full.
 */
#include "programs/levelslice/level_list.h"

#include <cmath>

#include "services/real_loop.h"
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {

using services::ext;

enum class EndRule { append_bottom, move_onto_bottom };

float f(ext v) { return static_cast<float>(v); }

class Levels {
 public:
  bool full() const { return levels_.size() >= static_cast<std::size_t>(max_levels); }
  bool empty() const { return levels_.empty(); }
  void append(float z) {
    if (!full()) levels_.push_back(z);
  }
  float& last() { return levels_.back(); }
  std::vector<float> take() { return std::move(levels_); }

 private:
  std::vector<float> levels_;
};

// A step of zero or less becomes the whole height, so 10 down to 0 gives just those two levels.
float effective_step(float top, float bottom, float step) { return step > 0.0f ? step : f(ext{top} - bottom); }

// From 10 to 0 by 3 the loop gives 10, 7, 4, 1. The last is exactly 1.0 above the bottom, so
// append_bottom leaves the list as it is and move_onto_bottom turns the 1 into 0. By 4 it ends on
// 2, and both rules add 0.
void constant_step(Levels& levels, float top, float bottom, float step, EndRule rule) {
  const float s = effective_step(top, bottom, step);
  // The loop runs to a little below the bottom so that a level landing on
  // the bottom itself is not lost to rounding.
  services::for_real_range(top, f(ext{bottom} - 0.1f), -s, [&](float v) {
    levels.append(v);
    return !levels.full();
  });
  // The code below reads the last level, which an empty list does not have.
  if (levels.empty()) return;
  const ext above = ext{levels.last()} - bottom;
  if (rule == EndRule::append_bottom) {
    const float half = std::fmin(f(std::fabs(ext{s}) * 0.5f), 1.0f);
    if (above > half) levels.append(bottom);
  } else if (above > 1.0f) {
    levels.append(bottom);
  } else {
    levels.last() = bottom;
  }
}

// With top 10, bottom 0, gap 0.5 and scale 1, a band from 12 to 4 by 3 gives 10, 9, 6, 4: the top
// itself, the steps below it, then the band's bottom.
void banded(Levels& levels, float top, float bottom, const std::vector<LevelBand>& bands, float scale,
            float gap) {
  float prev = top;
  const auto keep = [&](float w, bool first_may_be_close) {
    // prev carries over from band to band, so overlapping bands cannot repeat a level or go back
    // up. Only the first level of the list may be closer than gap to the top.
    if (w < prev && (std::fabs(ext{w} - prev) >= gap || (first_may_be_close && levels.empty()))) {
      levels.append(w);
      prev = w;
    }
  };
  for (const LevelBand& band : bands) {
    const float bt = f(ext{band.top} * scale);
    float bb = f(ext{band.bottom} * scale);
    float bs = f(ext{band.step} * scale);
    if (levels.empty() && prev <= bt) levels.append(prev);
    if (bs <= 0.0f) bs = f(ext{bt} - bb);
    // A band of no height would leave a zero step; any positive step makes the loop visit its
    // single level once. This must come before bb is lowered, or the two would no longer be equal.
    if (bb == bt) bs = 1.0f;
    bb = f(ext{bb} - 0.01f);
    services::for_real_range(bt, bb, -bs, [&](float v) { keep(std::fmax(v, bottom), true); });
    keep(std::fmax(f(ext{bb} + 0.01f), bottom), false);
  }
}

std::vector<float> compute(float top, float bottom, float step, const LevelBands& bands, float scale,
                           float gap, EndRule rule) {
  Levels levels;
  // Tests whether bands were given, not whether there are any; with bands, step and rule are not
  // used.
  if (bands)
    banded(levels, top, bottom, *bands, scale, gap);
  else
    constant_step(levels, top, bottom, step, rule);
  return levels.take();
}

}  // namespace

std::vector<float> level_list(float top, float bottom, float step, const LevelBands& bands, float scale,
                              float gap) {
  return compute(top, bottom, step, bands, scale, gap, EndRule::append_bottom);
}

std::vector<float> level_list_old(float top, float bottom, float step, const LevelBands& bands,
                                  float scale, float gap) {
  return compute(top, bottom, step, bands, scale, gap, EndRule::move_onto_bottom);
}

std::vector<float> levstep(float top, float bottom, float step) {
  return level_list(top, bottom, step, std::nullopt, 1.0f, 0.0f);
}

}  // namespace levelslice
