/*
 * Writes the points still marked available to an open unit and counts them, with a report on the
 * console if the debug file exists.
 */
#include "programs/leveltrace/unused_points.h"

#include <cstdint>

#include "programs/chain_files/xyz_file.h"
#include "services/console.h"
#include "services/sequential_open.h"

namespace leveltrace {

int unusedpts(const LevelPoints& points, int unit) {
  int written = 0;
  // Lists and their points both count from 1, so the upper bounds are inclusive.
  for (int k = 1; k <= 4; ++k) {
    const PointList& list = points.list(k);
    for (int i = 1; i <= list.count(); ++i) {
      const ListPoint& p = list.at(i);
      if (!p.available) continue;
      chain_files::write_xyz(unit, {p.x, p.y, p.z});
      ++written;
    }
  }
  int debug = 0;
  services::fexist("$TMP/dbug.dat", debug);
  if (debug != 0)
    services::console_list({"nombre de points non utilises: ", std::int32_t{written}, std::int32_t{points.total()}});
  return written;
}

}  // namespace leveltrace
