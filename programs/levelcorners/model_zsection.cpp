// The cut of the prepared model at one level around a corner.
#include "programs/levelcorners/model_zsection.h"

#include <cstdint>
#include <variant>

#include "programs/levelcorners/section_result.h"
#include "programs/levelcorners/tube_section.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

// The comparisons are inclusive, so boxes that only touch still meet: a window up to x = 10 meets
// a box starting at 10.
struct Window {
  float xmin, xmax, ymin, ymax;
  bool meets(float bxmin, float bxmax, float bymin, float bymax) const {
    return xmin <= bxmax && ymin <= bymax && bxmin <= xmax && bymin <= ymax;
  }
};

// A patch that was not preloaded is read into the work area first.
void load_patch(ModelSection& model, const GridPatch& patch) {
  // The product is formed in 64 bits, as two 32-bit counts multiplied may not fit 32.
  const std::int64_t points = std::int64_t{patch.nu} * patch.nv;
  const std::int64_t start = model.limits.grid_preload;
  // The last index written is start + points - 1, which may equal grid_capacity but must stay
  // below the table size.
  if (points < 0 || start + points - 1 > model.limits.grid_capacity ||
      start + points > static_cast<std::int64_t>(model.pz.size()))
    services::fatal("intzcut", "grid patch of % by % points does not fit the work area", {patch.nu, patch.nv});
  for (std::int64_t k = 0; k < points; ++k) {
    const Point3 p = grid_file_point(static_cast<int>(patch.tsl2_record + k));
    const auto at = static_cast<std::size_t>(start + k);
    model.px[at] = p.x;
    model.py[at] = p.y;
    model.pz[at] = p.z;
  }
}

}  // namespace

// Both lists are emptied first, so nseg and narc count this call alone. Patches are cut first,
// then tubes, then the flat contours.
void intzcut(float z, float xmin, float xmax, float ymin, float ymax, int& nseg, int& narc) {
  SectionResult& result = section_result();
  result.segments.clear();
  result.arcs.clear();
  ModelSection& model = model_section();
  const Window window{xmin, xmax, ymin, ymax};
  for (int e = 1; e <= model.npatch; ++e) {
    const Element element = read_element(e);
    const auto* patch = std::get_if<GridPatch>(&element);
    if (patch == nullptr) continue;
    if (!window.meets(patch->xmin, patch->xmax, patch->ymin, patch->ymax) || patch->zmin > z || z > patch->zmax)
      continue;
    // An index at or past grid_preload marks points still in the file. They go to the one area
    // from grid_preload on, so each patch is cut before the next is loaded.
    if (patch->first >= model.limits.grid_preload) load_patch(model, *patch);
    cutgrid(patch->nu, patch->nv, patch->first, 0, z);
  }
  for (int e = model.npatch + 1; e <= model.nelem; ++e) {
    const Element element = read_element(e);
    const auto* tube = std::get_if<CurveTube>(&element);
    if (tube != nullptr && window.meets(tube->xmin, tube->xmax, tube->ymin, tube->ymax))
      tube_section(*tube, z, xmin, xmax, ymin, ymax);
  }
  cutflat(z, xmin, xmax, ymin, ymax);
  nseg = static_cast<int>(result.segments.size());
  narc = static_cast<int>(result.arcs.size());
}

}  // namespace levelcorners
