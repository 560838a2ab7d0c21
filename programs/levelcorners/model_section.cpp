/*
 * Prepares the part of the model near a window and hands it out entry by entry, from one
 * ModelSection shared by the process. intzprep reads the tool and its frame, opens the scratch
 * units, tabulates the cross-section angles and then has flat contours, grid patches and curve
 * tubes loaded. The store functions keep the first entries in memory and write later ones to
 * direct files, with the entry's index as record number. The read functions split by the same
 * limits, so these must not change between storing and reading.
 */
#include "programs/levelcorners/model_section.h"

#include <cmath>
#include <string>

#include "geometry/axis_system_doors.h"
#include "geometry/parameter_file.h"
#include "programs/levelcorners/model_files.h"
#include "programs/levelcorners/model_section_store.h"
#include "records/typed_file.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/real_loop.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/tool_names.h"
#include "services/units.h"

namespace levelcorners {
namespace {

using detail::ext;

constexpr int last_listed_unit = 201;

// The readers take their units and limits from this instance, not from an argument, so a model
// being filled has to be this one: load_grid_patches reads its points through grid_file_point.
ModelSection& state() {
  static ModelSection model;
  return model;
}
// Kept apart from the model because intzprep replaces the whole ModelSection and then copies these
// limits in. A new setting therefore counts from the next intzprep on.
SectionLimits& next_limits() {
  static SectionLimits limits;
  return limits;
}

float real(ext v) { return static_cast<float>(v); }

// Unit 0 stands for not opened. A number whose unit is already closed is only forgotten, and a
// second call finds nothing but zeros.
void close_model_units(ModelSection& model) {
  for (int* unit : {&model.tsl2_unit, &model.ftp1_unit, &model.ftp2_unit, &model.ftp3_unit, &model.tec_unit,
                    &model.bil_unit}) {
    if (*unit != 0 && services::unit_is_open(*unit)) services::close_unit(*unit);
    *unit = 0;
  }
}

// The tool values of the job: radius plus allowance, corner radius, and
// the cross-section step that keeps the chord within the tolerance.
ToolValues tool_values(const geometry::JobParameters& p, float offset, float scale) {
  ToolValues tool;
  tool.radius = real(ext{p.value(3)} + p.value(10));
  // value(4) counts from the same origin as value(3): 5 against 2 leaves a corner of 3. Zero means
  // no corner, and without the test it would give a negative one.
  tool.corner = p.value(4) != 0.0f ? real(ext{p.value(4)} - p.value(3)) : 0.0f;
  tool.offset = offset;
  tool.scale = scale;
  tool.safe_radius = real(ext{tool.radius} + 0.015f);
  tool.tolerance = ext{tool.radius} + tool.corner < 3.0f ? 0.002f : 0.005f;
  tool.rho = real(ext{tool.radius} + 0.012f + tool.corner + offset);
  const ext pi = real(2.0 * std::asin(1.0));
  // A chord over the angle 2a departs from a circle of radius rho by rho * (1 - cos a); a is
  // chosen so that this equals the tolerance. Radius 0.2 without corner or offset gives rho 0.212,
  // tolerance 0.002 and a step of about 15.8 degrees. A negative rho, or one below half the
  // tolerance, makes acos return NaN, which build_angles turns away.
  tool.angle_step = real(2.0 * std::acos((ext{tool.rho} - tool.tolerance) / tool.rho) * 180.0 / pi);
  return tool;
}

// A stretch of the angle table: the degrees decide how many entries it gets, from_radians is the
// angle at which the entries start.
struct AngleRun {
  float from_degrees, to_degrees, step_degrees;
  float from_radians;
};

// The cross-section angles from 0 to pi. With a corner radius the band
// around the horizontal (87 to 93 degrees), where the torus turns fastest
// in plan, is taken at a tenth of the step.
void build_angles(ModelSection& model) {
  const float delta = model.tool.angle_step;
  // The negated comparison also catches NaN, for which delta <= 0 would be false.
  if (!(delta > 0.0f) || !std::isfinite(delta))
    services::fatal("intzprep", "the cross-section step of the tool is not a positive angle", {});
  const float pi = real(2.0 * std::asin(1.0));
  std::vector<AngleRun> runs;
  if (model.tool.corner == 0.0f) {
    runs.push_back({0.0f, 180.0f, delta, 0.0f});
  } else {
    const float fine = real(ext{delta} / 10.0f);
    // The first two runs end 0.1 degree before the next one begins, so that 87 and 93 are not
    // entered twice. The factors of pi below are 87/180 and 93/180.
    runs.push_back({0.0f, 86.9f, delta, 0.0f});
    runs.push_back({87.0f, 92.9f, fine, real(ext{pi} * 0.48333332f)});
    runs.push_back({93.0f, 180.0f, delta, real(ext{pi} * 0.51666665f)});
  }
  // Counted over all runs before an entry is made; the cap at 1 << 30 keeps the count of a very
  // small step within an int.
  std::int64_t count = 0;
  for (const AngleRun& run : runs) count += services::real_loop_count(run.from_degrees, run.to_degrees, run.step_degrees);
  services::tabchk("intzprep", "SIN", angle_capacity, static_cast<int>(std::min<std::int64_t>(count, 1 << 30)));

  model.sin.clear();
  model.cos.clear();
  float last_degrees = 0.0f;
  for (const AngleRun& run : runs) {
    float angle = run.from_radians;
    // The last factor is 1/180, degrees to radians. The loop below counts in degrees, while the
    // tabulated angle is summed on its own in radians.
    const ext step = ext{run.step_degrees} * pi * 0.0055555557f;
    last_degrees = run.from_degrees;
    services::for_real_range(run.from_degrees, run.to_degrees, run.step_degrees, [&](float degrees) {
      last_degrees = degrees;
      model.sin.push_back(real(std::sin(ext{angle})));
      model.cos.push_back(real(std::cos(ext{angle})));
      angle = real(ext{angle} + step);
    });
  }
  // Where the steps fall short of 180, pi itself closes the half turn. A step of 15.75 gives 12
  // entries up to 173.25, and this adds the 13th.
  if (last_degrees < 180.0f) {
    services::tabchk("intzprep", "SIN", angle_capacity, static_cast<int>(model.sin.size()) + 1);
    model.sin.push_back(real(std::sin(ext{pi})));
    model.cos.push_back(real(std::cos(ext{pi})));
  }
}

// The second value of "$TMP/para.tmp"; without the file there is nothing
// to cut the corners to.
float extra_offset() {
  std::string path;
  services::resolve_or_stop(extra_offset_file, path);
  const int unit = services::freeunit();
  if (services::try_open_unit({.unit = unit, .name = path, .disposition = services::Disposition::old_file}) !=
      services::IoStatus::ok)
    services::trterr(11, "para.tmp : no thing to  do");
  services::rewind_unit(unit);
  float unused = 0, offset = 0;
  // The first number is read only to get to the second.
  services::read_list(unit, {unused, offset});
  services::close_unit(unit);
  return offset;
}

// For elements and curve points, a count that reaches the figure beside it has spilled to file:
// with elements_in_memory at 100, element 101 is the first one in tec.tmp.
void debug_counts(const ModelSection& model) {
  const auto& l = model.limits;
  services::console_list({"nb de po", model.grid_loaded, l.grid_preload});
  services::console_list({"nb de el", model.nelem, l.elements_in_memory + 1});
  services::console_list({"nb de ce", model.curve_count, l.curve_points});
  services::console_list({"nb de cy", model.ntube});
  services::console_list({"       "});
}

}  // namespace

ModelSection& model_section() { return state(); }

void set_section_limits(const SectionLimits& limits) { next_limits() = limits; }

// The units are closed while the model still holds their numbers; the assignment after it would
// lose them.
void reset_model_section() {
  close_model_units(state());
  state() = ModelSection{};
  next_limits() = SectionLimits{};
}

namespace detail {

// Serves both input files, whose records must survive the open, and work files that may not exist
// yet, hence the disposition unknown.
int open_scratch(std::string_view name, int record_length) {
  std::string path;
  services::resolve_or_stop(name, path);
  const int unit = services::freeunit();
  services::open_unit({.unit = unit,
                       .name = path,
                       .disposition = services::Disposition::unknown,
                       .form = services::Form::unformatted,
                       .access = services::Access::direct,
                       .record_length = record_length});
  return unit;
}

// Patches must all be stored before the first tube. Their records in tec.tmp are laid out
// differently and carry no mark of their type, so read_element tells them apart by npatch alone.
void store_element(ModelSection& model, const Element& element) {
  const int index = ++model.nelem;
  if (index <= model.limits.elements_in_memory) {
    model.elements.push_back(element);
    return;
  }
  if (const auto* patch = std::get_if<GridPatch>(&element)) {
    services::write_direct(model.tec_unit, index,
                           {patch->xmin, patch->xmax, patch->ymin, patch->ymax, patch->nu, patch->nv, patch->first,
                            patch->zmin, patch->zmax, patch->extra, patch->tsl2_record});
  } else {
    const auto& tube = std::get<CurveTube>(element);
    services::write_direct(model.tec_unit, index,
                           {tube.xmin, tube.xmax, tube.ymin, tube.ymax, tube.first, tube.last,
                            static_cast<std::int16_t>(tube.kind), tube.rt, tube.r2});
  }
}

// Returns the index by which curve_point finds the point again. Index 2 is the lowest it accepts
// and lies at curve[0]; with curve_points at 10, indices 2 to 9 are in memory and 10 is the first
// in bil.tmp.
int store_curve_point(ModelSection& model, const Point3& point) {
  const int index = ++model.curve_count;
  if (index < model.limits.curve_points)
    model.curve.push_back(point);
  else
    services::write_direct(model.bil_unit, index, {point.x, point.y, point.z});
  return index;
}

}  // namespace detail

// Indices run from 1, patches up to npatch and tubes after them. The element comes back as a copy,
// so changing it does not alter the model.
Element read_element(int index) {
  const ModelSection& model = state();
  if (index < 1 || index > model.nelem)
    services::fatal("read_element", "element % outside the model (% elements)", {index, model.nelem});
  if (index <= model.limits.elements_in_memory) return model.elements[static_cast<std::size_t>(index - 1)];
  if (index <= model.npatch) {
    GridPatch p;
    services::read_direct(model.tec_unit, index,
                          {p.xmin, p.xmax, p.ymin, p.ymax, p.nu, p.nv, p.first, p.zmin, p.zmax, p.extra, p.tsl2_record});
    return p;
  }
  CurveTube t;
  // The record holds kind in 16 bits, as store_element wrote it. Reading it at another width would
  // shift rt and r2.
  std::int16_t kind = 0;
  services::read_direct(model.tec_unit, index, {t.xmin, t.xmax, t.ymin, t.ymax, t.first, t.last, kind, t.rt, t.r2});
  t.kind = kind;
  return t;
}

// Headers count from 1, in memory and as records of ftp3.tmp alike.
FlatHeader read_flat_header(int index) {
  const ModelSection& model = state();
  if (index < 1 || index > model.nflat)
    services::fatal("read_flat_header", "flat contour % outside the model (% contours)", {index, model.nflat});
  if (index <= model.limits.flat_headers_in_memory) return model.flats[static_cast<std::size_t>(index - 1)];
  FlatHeader h;
  services::read_direct(model.ftp3_unit, index, {h.xmin, h.xmax, h.ymin, h.ymax, h.zmin, h.zmax, h.start});
  return h;
}

Point3 curve_point(int index) {
  const ModelSection& model = state();
  if (index < 2 || index > model.curve_count)
    services::fatal("curve_point", "curve point % outside the model (% points)", {index, model.curve_count});
  if (index < model.limits.curve_points) return model.curve[static_cast<std::size_t>(index - 2)];
  Point3 p;
  services::read_direct(model.bil_unit, index, {p.x, p.y, p.z});
  return p;
}

// Position i of the stream is also record i of ftp2.tmp: up to cap it is taken from memory, beyond
// cap from the file. A position within cap that was not loaded stops the run instead of falling
// through to the file.
Point3 flat_entry(int i) {
  const ModelSection& model = state();
  if (i >= 1 && i <= model.cap && i <= model.stream_count) {
    const auto k = static_cast<std::size_t>(i);
    return {model.fx[k], model.fy[k], model.fz[k]};
  }
  if (i <= model.cap)
    services::fatal("flat_entry", "flat stream position % outside the stream (% entries)", {i, model.stream_count});
  Point3 p;
  services::read_direct(model.ftp2_unit, i, {p.x, p.y, p.z});
  return p;
}

// In memory a count sits as a real in the x of its entry, in the file as an integer. Reading the
// file record through flat_entry would take the integer's bits for a real.
std::int32_t flat_count(int i) {
  const ModelSection& model = state();
  if (i <= model.cap) return services::real_to_int(flat_entry(i).x);
  std::int32_t n = 0;
  services::read_direct(model.ftp2_unit, i, {n});
  return n;
}

// Works only once intzprep has opened tsl2.tmp.
Point3 grid_file_point(int record) {
  Point3 p;
  services::read_direct(state().tsl2_unit, record, {p.x, p.y, p.z});
  return p;
}

void intzprep(float xmin, float ymin, float xmax, float ymax, float zlow) {
  ModelSection& model = state();
  // A second preparation starts afresh rather than leaving the first one's
  // units open.
  close_model_units(model);
  model = ModelSection{};
  model.limits = next_limits();
  model.debug = services::inquire_exists("dbug.tmp") ? 1 : 0;

  std::string fault;
  const geometry::JobParameters parameters = geometry::read_job_parameters(fault);
  if (!fault.empty()) services::stop_after_message(fault);
  const auto tool_number = services::try_real_to_int<std::int32_t>(parameters.value(2));
  if (!tool_number) services::fatal("intzprep", "the job names no tool number", {});
  const std::string matrix_file = services::toolfile(*tool_number, ".mul");
  float scale = 1.0f;
  services::getscale(scale);
  int calcul = geometry::axis_calcul, err = 0;
  geometry::axis_define_scaled_f(calcul, scale, matrix_file, err);
  if (err != 0) {
    // A file that is there but does not read gives no frame to cut the
    // model in.
    if (services::inquire_exists(matrix_file))
      services::stop_after_message("tool frame file " + matrix_file + " cannot be read");
    // Without the file the tool works in the part frame, which the part
    // scale scales as it scales the section profiles and the facets.
    geometry::axis_define_scaled_f(calcul, scale, "CAD", err);
  }

  model.tool = tool_values(parameters, extra_offset(), scale);

  // Opened before the loaders run: the grid points are read from tsl2, and elements and curve
  // points beyond the limits go to tec and bil.
  model.tsl2_unit = detail::open_scratch("$TMP/tsl2.tmp", 12);
  model.ftp1_unit = detail::open_scratch(flat_header_file, flat_header_length);
  model.ftp2_unit = detail::open_scratch(flat_run_file, flat_run_length);
  model.ftp3_unit = detail::open_scratch("$TMP/ftp3.tmp", flat_header_length);
  model.tec_unit = detail::open_scratch("$TMP/tec.tmp", 48);
  model.bil_unit = detail::open_scratch("$TMP/bil.tmp", 20);

  build_angles(model);
  if (model.debug != 0) services::console_list({xmin, ymin, xmax, ymax});

  // The window is widened by 1 in x only; load_grid_patches takes it as given and adds its own
  // margins. The patches go before the tubes because npatch is set to the element count at the end
  // of their loading.
  loadflat(real(ext{xmin} - 1.0f), real(ext{xmax} + 1.0f), ymin, ymax);
  detail::load_grid_patches(model, xmin, ymin, xmax, ymax);
  detail::load_curve_tubes(model, xmin, ymin, xmax, ymax, zlow);

  if (model.debug != 0) {
    debug_counts(model);
    listunits();
  }
}

// Prints only in a debug run, so it can be called from anywhere after intzprep without a test. The
// closing line gives the number of open units and the next free one.
void listunits() {
  if (state().debug == 0) return;
  int open = 0;
  for (int unit = 1; unit <= last_listed_unit; ++unit) {
    if (!services::unit_is_open(unit)) continue;
    ++open;
    services::console_list({"unit ouvert", unit, services::padded(services::unit_file_name(unit), 40)});
  }
  int next = 0, status = 0;
  records::fb_freeunit_f(next, status);
  services::console_list({"nunit  num ", open, next});
}

}  // namespace levelcorners
