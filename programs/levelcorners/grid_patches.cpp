// The grid patches of the tool-centre surface near the window: headers of
// "$TMP/tsl1.tmp", points of "$TMP/tsl2.tmp" preloaded while they fit.
#include <cstdint>
#include <string>

#include "programs/levelcorners/model_section_store.h"
#include "services/file_units.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace levelcorners::detail {
namespace {

// Room kept free at the end of the preloaded points.
constexpr std::int64_t preload_margin = 10;

// One header record of tsl1.tmp, its members read in file order by load_grid_patches. first is the
// record of tsl2.tmp that holds the patch's first point.
struct PatchHeader {
  std::int32_t nu = 0, nv = 0, first = 0, kind = 0;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0, unused = 0;
  std::int32_t extra = 0;
};

// The window is widened by 4 in x and 3 in y.
bool outside(const PatchHeader& h, float xmin, float ymin, float xmax, float ymax) {
  // A box that just touches the widened window is kept: with xmax 10, a patch whose xmin is 14
  // still counts as near.
  return ext{xmax} + 4.0f < h.xmin || ext{xmin} - 4.0f > h.xmax || ext{ymax} + 3.0f < h.ymin ||
         ext{ymin} - 3.0f > h.ymax;
}

int open_headers() {
  std::string path;
  services::resolve_or_stop("$TMP/tsl1.tmp", path);
  const int unit = services::freeunit();
  services::open_unit({.unit = unit,
                       .name = path,
                       .disposition = services::Disposition::unknown,
                       .form = services::Form::unformatted});
  services::rewind_unit(unit);
  return unit;
}

}  // namespace

void load_grid_patches(ModelSection& model, float xmin, float ymin, float xmax, float ymax) {
  const std::int64_t capacity = model.limits.grid_preload;
  const auto table_size = static_cast<std::size_t>(model.limits.grid_capacity) + 1;
  model.px.assign(table_size, 0.0f);
  model.py.assign(table_size, 0.0f);
  model.pz.assign(table_size, 0.0f);

  const int unit = open_headers();
  for (;;) {
    PatchHeader h;
    const services::IoStatus read = services::try_read_unformatted(
        unit, {h.nu, h.nv, h.first, h.kind, h.xmin, h.xmax, h.ymin, h.ymax, h.zmin, h.zmax, h.unused, h.extra});
    // A header that does not read is no end of the patches: those after it
    // would be missing from the section.
    if (read == services::IoStatus::error) services::unit_error("read", unit);
    if (read != services::IoStatus::ok) break;
    if (outside(h, xmin, ymin, xmax, ymax)) continue;
    if (h.nu < 0 || h.nv < 0)
      services::fatal("intzprep", "grid patch of % by % points in tsl1.tmp", {h.nu, h.nv});
    const std::int64_t points = std::int64_t{h.nu} * h.nv;
    GridPatch patch{.xmin = h.xmin, .xmax = h.xmax, .ymin = h.ymin, .ymax = h.ymax, .nu = h.nu, .nv = h.nv,
                    .first = model.grid_loaded + 1, .zmin = h.zmin, .zmax = h.zmax, .extra = h.extra,
                    .tsl2_record = h.first};
    if (model.grid_loaded + points + preload_margin > capacity) {
      patch.first = model.limits.grid_preload;
    } else {
      if (points > 0 && (h.first < 1 || h.first > INT32_MAX - points))
        services::fatal("intzprep", "grid patch points from record % of tsl2.tmp", {h.first});
      for (std::int64_t k = 0; k < points; ++k) {
        const Point3 p = grid_file_point(static_cast<int>(h.first + k));
        const auto at = static_cast<std::size_t>(++model.grid_loaded);
        model.px[at] = p.x;
        model.py[at] = p.y;
        model.pz[at] = p.z;
      }
      patch.tsl2_record = static_cast<std::int32_t>(h.first + points);
    }
    store_element(model, patch);
  }
  services::close_unit(unit);
  model.npatch = model.nelem;
}

}  // namespace levelcorners::detail
