#include "programs/levelcorners/corner_settings.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "programs/chain_files/step_file.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/real_to_int.h"
#include "services/sequential_open.h"

namespace levelcorners {
namespace {

using services::ext;
using services::stored;

constexpr float default_angle = 0.17f;
// Degrees to radians as the angle file has always been read.
constexpr float degree = 0.017f;
constexpr float no_corner_tolerance = 0.1f;
constexpr float contour_3d_tolerance = 0.05f;
// Just above the level mode limit: no corner is searched.
constexpr float coarse_tolerance = 0.051f;
constexpr float widest_spacing = 1.0f;
constexpr float fine_spacing = 0.3f;
constexpr float small_tool = 1.5f;
constexpr float corner_operation = 601.0f;

// The first list-directed value of a formatted file, when it opens.
std::optional<float> first_value(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, name, 1, err);
  if (err != 0) return std::nullopt;
  float value = 0.0f;
  services::read_list(unit, {value});
  services::close_unit(unit);
  return value;
}

}  // namespace

CornerSettings derive_settings(const geometry::JobParameters& p, const SettingInputs& in) {
  CornerSettings st;
  st.nocorner = in.no_corner_file ? 1 : 0;
  st.mode3d = in.contour_3d_file && !in.no_corner_file ? 1 : 0;
  st.a = default_angle;
  if (st.mode3d != 0 && in.angle_degrees) st.a = stored(ext{*in.angle_degrees} * degree);
  st.kind = facets::move_kind::cut;

  st.s = p.value(9);
  if (st.nocorner != 0) st.s = no_corner_tolerance;
  if (st.mode3d != 0) st.s = std::min(st.s, contour_3d_tolerance);
  st.d = in.step ? std::min(*in.step, widest_spacing) : p.value(7);
  // Fine sections or a small tool need no corner treatment, unless the
  // operation asks for it.
  if (in.step && std::fabs(ext{p.value(28)} - corner_operation) > 0.1f &&
      (st.d < fine_spacing || std::max(p.value(3), p.value(4)) < small_tool))
    st.s = coarse_tolerance;
  st.dircode = services::try_real_to_int<int>(p.value(34)).value_or(0);
  return st;
}

SettingInputs find_markers() {
  SettingInputs in;
  int flag = 0;
  services::fexist(no_corner_marker, flag);
  in.no_corner_file = flag != 0;
  services::fexist(contour_3d_marker, flag);
  in.contour_3d_file = flag != 0 && !in.no_corner_file;
  return in;
}

std::optional<float> read_angle_file() { return first_value(angle_file_name); }

std::optional<float> read_step() { return first_value(chain_files::step_file_name); }

}  // namespace levelcorners
