/*
 * Classifies job parameters by index, gives their label lines and converts their values between
 * file and model units. Fixed index tables say what a parameter can be, and the running program's
 * form then takes lengths or labels away. The form, scale and gap are read afresh at each use, so
 * parunitsout undoes parunitsin only while all three stay the same.
 */
#include "geometry/job_parameters.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "services/library_profile.h"
#include "services/units.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;

constexpr int gap_parameter = 10;

constexpr bool in(int index, int first, int last) { return index >= first && index <= last; }

bool text_index(int index) { return in(index, 61, 69) || in(index, 81, 90) || in(index, 131, 140); }

// Candidates only: parameter_kind still drops those that the form lists as unscaled.
bool length_index(int index) {
  static constexpr int singles[] = {41, 43, 48, 49, 56, 58, 59, 71, 72, 75, 79};
  return in(index, 3, 7) || in(index, 9, 20) || in(index, 36, 38) || in(index, 91, 95) ||
         in(index, 102, 105) || in(index, 108, 111) || std::ranges::find(singles, index) != std::end(singles);
}

// Label lines of parameters 1 to 80; 0 at the text parameters 61 to 69.
constexpr std::array<int, 80> first_labels = {
    197, 198, 70,  199, 87,  203, 85,  339, 72,  84,   // 1-10
    153, 126, 63,  64,  65,  66,  68,  181, 102, 108,  // 11-20
    82,  136, 96,  98,  94,  100, 106, 201, 202, 204,  // 21-30
    205, 206, 207, 200, 228, 229, 230, 231, 176, 252,  // 31-40
    253, 254, 255, 258, 266, 307, 308, 311, 312, 321,  // 41-50
    324, 340, 341, 342, 343, 344, 345, 346, 347, 358,  // 51-60
    0,   0,   0,   0,   0,   0,   0,   0,   0,   350,  // 61-70
    351, 352, 353, 354, 355, 356, 357, 359, 360, 0};   // 71-80

bool listed(const std::array<services::IndexRange, 2>& ranges, int index) {
  return std::ranges::any_of(ranges, [index](const services::IndexRange& r) { return r.holds(index); });
}

const services::JobParameterForm& form() { return services::library_profile().job_parameters; }

float to_float(ext value) { return static_cast<float>(value); }

struct JobUnits {
  float scale = 1.0f;
  float gap = 0.0f;
};

JobUnits job_units() {
  JobUnits units;
  services::getscale(units.scale);
  services::getgap(units.gap);
  return units;
}

// Applies f to every length parameter of rdata.
template <typename F>
void for_each_length(std::span<float> rdata, F f) {
  // The index is 0-based here and 1-based in parameter_kind, hence the + 1; text and plain slots
  // keep their numbers.
  for (std::size_t i = 0; i < rdata.size(); ++i)
    if (parameter_kind(static_cast<int>(i) + 1) == ParameterKind::length) rdata[i] = to_float(f(ext{rdata[i]}));
}

}  // namespace

ParameterKind parameter_kind(int index) {
  if (text_index(index)) return ParameterKind::text;
  if (length_index(index) && !listed(form().unscaled_lengths, index)) return ParameterKind::length;
  return ParameterKind::plain;
}

int parameter_label(int index) {
  // The range test comes first because it also keeps the table subscript below from going under 0.
  if (index < 1 || index > max_job_parameters || text_index(index) || listed(form().unlabelled, index)) return 0;
  if (index <= static_cast<int>(first_labels.size())) return first_labels[static_cast<std::size_t>(index - 1)];
  // Labels run on without a hole from 91: parameter 100 gives 361 + 9 = 370, and 113 gives 383.
  if (in(index, 91, 113)) return 361 + (index - 91);
  return 0;
}

JobParameters::JobParameters() : JobParameters(form().count) {}

JobParameters::JobParameters(int count) {
  // Checked before the casts, which would turn a negative count into a huge size.
  if (count < 1 || count > max_job_parameters) throw std::invalid_argument("job parameter count out of range");
  rdata.assign(static_cast<std::size_t>(count), 0.0f);
  tdata.assign(static_cast<std::size_t>(count), std::string(parameter_text_length, ' '));
}

void clearpar(JobParameters& parameters) {
  // Only contents are reset; the count chosen at construction stays.
  std::ranges::fill(parameters.rdata, 0.0f);
  for (auto& text : parameters.tdata) text.assign(parameter_text_length, ' ');
}

void parunitsin(std::span<float> rdata) {
  const JobUnits units = job_units();
  const float scale = units.scale;
  const float gap = units.gap;
  // The gap goes in before scaling and the sum is rounded to float first: 2.5 with gap 0.5 and
  // scale 4 becomes 3, then 12.
  if (rdata.size() >= gap_parameter) rdata[gap_parameter - 1] = to_float(ext{rdata[gap_parameter - 1]} + gap);
  if (scale != 1.0f) for_each_length(rdata, [scale](ext v) { return v * scale; });
}

void parunitsout(std::span<float> rdata) {
  const JobUnits units = job_units();
  const float scale = units.scale;
  const float gap = units.gap;
  // The value still carries the scale here, so the gap must be scaled too: 12 - 0.5 * 4 = 10, and
  // the division below gives 2.5.
  if (rdata.size() >= gap_parameter)
    rdata[gap_parameter - 1] = to_float(ext{rdata[gap_parameter - 1]} - ext{gap} * scale);
  if (scale != 1.0f) for_each_length(rdata, [scale](ext v) { return v / scale; });
}

}  // namespace geometry
