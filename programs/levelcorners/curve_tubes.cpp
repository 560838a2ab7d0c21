// The curve tubes: the curves of the part model near the window, carried
// into CALCUL, each to be swept at section time by the tool radius plus
// its own radius. A long block is cut at a separator into several tubes
// so that each keeps a tight box.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/axis_systems.h"
#include "geometry/box_transforms.h"
#include "geometry/part_model.h"
#include "geometry/part_subfiles.h"
#include "programs/levelcorners/model_section_store.h"
#include "programs/levelcorners/model_zsection.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/status.h"

namespace levelcorners::detail {
namespace {

// A tube holding more points than this closes at the next separator.
constexpr int points_before_split = 21;

float real(ext v) { return static_cast<float>(v); }

// One curve's block of points cut into tube elements.
class TubeBuilder {
 public:
  TubeBuilder(ModelSection& model, std::int32_t kind, float rt) : model_(model), kind_(kind), rt_(rt) {}

  // Takes the next record of the block (not its closing marker).
  void take(const Point3& record) {
    if (!open_) {
      if (record.x > separator_limit) return;
      start();
    }
    if (record.x < separator_limit) {
      Point3 p;
      geometry::pointtocal(record.x, record.y, record.z, p.x, p.y, p.z, geometry::axis_cad);
      tube_.xmin = std::min(tube_.xmin, p.x);
      tube_.xmax = std::max(tube_.xmax, p.x);
      tube_.ymin = std::min(tube_.ymin, p.y);
      tube_.ymax = std::max(tube_.ymax, p.y);
      add(p);
    } else if (held_ <= points_before_split) {
      add(record);
    } else {
      close();
    }
  }

  void close() {
    if (!open_) return;
    open_ = false;
    const ext widen = ext{model_.tool.corner} + rt_ + 1.0f;
    tube_.xmin = real(tube_.xmin - widen);
    tube_.xmax = real(tube_.xmax + widen);
    tube_.ymin = real(tube_.ymin - widen);
    tube_.ymax = real(tube_.ymax + widen);
    tube_.last = model_.curve_count;
    store_element(model_, tube_);
    ++model_.ntube;
  }

 private:
  void start() {
    open_ = true;
    held_ = 0;
    tube_ = CurveTube{.xmin = 99999.0f, .xmax = -99999.0f, .ymin = 99999.0f, .ymax = -99999.0f,
                      .first = model_.curve_count + 1, .last = 0, .kind = kind_, .rt = rt_,
                      .r2 = model_.tool.corner};
  }
  void add(const Point3& p) {
    store_curve_point(model_, p);
    ++held_;
  }

  ModelSection& model_;
  std::int32_t kind_;
  float rt_;
  bool open_ = false;
  int held_ = 0;
  CurveTube tube_;
};

// A part model file that the section needs and cannot use: a curve left
// out would let a corner loop cut into the part. err 1 is a missing file.
[[noreturn]] void unusable(std::string_view name, int err) {
  services::stop_after_message("part model file " + std::string(name) + (err == 1 ? " is missing" : " cannot be read"));
}

// The two point files of the curves, with the status of their opening.
struct PointFiles {
  int usib = 0;
  int visu = 0;
};

void read_block(ModelSection& model, const PointFiles& files, bool usib, int start, std::int32_t kind, float rt) {
  const char* name = usib ? "baseusib.bas" : "basevisu.bas";
  if (const int opened = usib ? files.usib : files.visu; opened != 0) unusable(name, opened);
  TubeBuilder builder(model, kind, rt);
  for (int n = start;; ++n) {
    Point3 p;
    int err = 0;
    if (usib)
      geometry::readusib(n, p.x, p.y, p.z, err);
    else
      geometry::readvisu(n, p.x, p.y, p.z, err);
    // The end of the file ends a block that lacks its closing marker;
    // a record that does not read stops the run.
    if (err == services::status::not_found) break;
    if (err != 0) unusable(name, err);
    if (std::round(ext{p.x}) == ext{geometry::block_marker}) break;
    builder.take(p);
  }
  builder.close();
}

// The record count of the part header; 0 without a part model.
int record_count() {
  geometry::PartRecord header{};
  int err = 0;
  geometry::readpartrec(1, header, err);
  if (err == 1) return 0;
  if (err != 0) unusable("basepart.bas", err);
  const auto count = services::try_real_to_int<std::int32_t>(header[geometry::part_header::record_count - 1]);
  if (!count) services::fatal("intzprep", "the part model header holds no record count", {});
  return *count;
}

}  // namespace

void load_curve_tubes(ModelSection& model, float xmin, float ymin, float xmax, float ymax, float zlow) {
  const ToolValues& tool = model.tool;
  PointFiles files;
  geometry::openusib(files.usib);
  geometry::openvisu(files.visu);
  const int last_record = record_count();

  const ext reach = ext{tool.corner} + tool.safe_radius + tool.offset;
  const BoxWindow window{real(ext{xmin} - 1.0f - reach), real(ext{xmax} + 1.0f + reach), real(ext{ymin} - reach),
                      real(ext{ymax} + reach), 0.0f, 0.0f};
  const float zl = real(ext{zlow} - tool.safe_radius - tool.offset - 1.0f);

  geometry::PartRecord rec{};
  geometry::Box6 box{};
  int err = 0;
  for (int id = geometry::part_first_entity; id <= last_record; ++id) {
    geometry::readpartrec(id, rec, err);
    // A header that counts beyond the file: its records are all there is.
    if (err == services::status::not_found) break;
    if (err != 0) unusable("basepart.bas", err);
    auto field = [&rec](int k) { return rec[static_cast<std::size_t>(k - 1)]; };
    if (field(geometry::entity_field::status) != 1.0f || field(geometry::entity_field::kind) == 3.0f) continue;
    const auto type = services::try_real_to_int<std::int32_t>(field(geometry::entity_field::type));
    bool usib = false;
    std::int32_t kind = 0;
    float start = 0.0f;
    if (type == 1) {
      usib = true, kind = tube_usib, start = field(geometry::entity_field::usib_start);
    } else if (type == 2) {
      kind = tube_visu, start = field(geometry::entity_field::visu_start);
    } else {
      continue;
    }
    const auto first = services::try_real_to_int<std::int32_t>(start);
    if (!first || *first == 0) continue;

    geometry::readdim(id, box, err);
    // A box beyond the box file was never written: no box, like a null one.
    if (err == services::status::not_found) continue;
    if (err != 0) unusable("basedim.bas", err);
    geometry::Box6 cal{};
    geometry::boxtocal(box, cal, geometry::axis_cad);
    if (!boxover(cal[0], cal[2], cal[1], cal[3], window, 0) || !zreach(zl, cal[4], cal[5])) continue;

    const float rc = real(ext{tool.scale} * field(geometry::entity_field::value));
    if (rc != 0.0f && kind != tube_visu) kind = tube_radius;
    read_block(model, files, usib, *first, kind, real(ext{tool.radius} + rc));
  }

  geometry::closedim(err);
  geometry::closevisu(err);
  geometry::closeusib(err);
}

}  // namespace levelcorners::detail
