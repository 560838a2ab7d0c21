#include "programs/levelpath/final_pass.h"

#include "facets/move_kind.h"
#include "facets/result_file.h"

namespace levelpath {

// Each chain in index order: down from the safe Z above its first point,
// along its points at its height, up again at its last point.
void final_pass(int unit, PassTables& tables, const PathSettings& settings, const PassConstants&, const LevelTable&,
                float) {
  for (int c = 1; c <= tables.nch; ++c) {
    const int f = tables.first[c];
    const int l = tables.last[c];
    facets::ecores(unit, tables.x[f], tables.y[f], settings.safe_z, facets::move_kind::clearance);
    for (int k = f; k <= l; ++k) facets::ecores(unit, tables.x[k], tables.y[k], tables.z[c], facets::move_kind::cut);
    facets::ecores(unit, tables.x[l], tables.y[l], settings.safe_z, facets::move_kind::clearance);
  }
}

}  // namespace levelpath
