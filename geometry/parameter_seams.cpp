/*
 * Keeps one set of answers for scale, gap and labels in a single static object, which the setters
 * change and the getters read.
 */
#include "geometry/parameter_seams.h"

#include <utility>

namespace geometry {
namespace {

constexpr int label_lines = 400;
constexpr std::size_t label_width = 70;

struct StandIn {
  float scale = 1.0f;
  float gap = 0.0f;
  std::vector<LabelLine> labels;
};

// Built on first use, so it is ready even for calls made during static initialisation.
StandIn& stand_in() {
  static StandIn state;
  return state;
}

}  // namespace

float parameter_scale() { return stand_in().scale; }
float parameter_gap() { return stand_in().gap; }

void load_parameter_labels() {}

LabelLine parameter_label_line(int line) {
  const auto& labels = stand_in().labels;
  if (line < 1 || line > label_lines || line > static_cast<int>(labels.size()))
    return {std::string(label_width, ' '), 0};
  LabelLine label = labels[static_cast<std::size_t>(line - 1)];
  label.text.resize(label_width, ' ');
  return label;
}

void set_parameter_units(float scale, float gap) {
  stand_in().scale = scale;
  stand_in().gap = gap;
}

void set_parameter_labels(std::vector<LabelLine> lines) { stand_in().labels = std::move(lines); }

void reset_parameter_seams() { stand_in() = StandIn{}; }

}  // namespace geometry
