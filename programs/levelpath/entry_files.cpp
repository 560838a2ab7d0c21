/*
 * Creates and reads the small xyz files on free units: the creator's caller writes and closes the
 * unit, the reader closes its own.
 */
#include "programs/levelpath/entry_files.h"

#include "services/file_units.h"
#include "services/sequential_open.h"
#include "services/status.h"

namespace levelpath {

int create_xyz_file(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 2, err);
  return unit;
}

void for_each_xyz(std::string_view name, const std::function<bool(const chain_files::XyzRecord&)>& visit) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 1, err);
  if (err != services::status::ok || !services::unit_is_open(unit)) return;
  chain_files::XyzRecord r;
  // Stopping early only leaves the loop, so the unit is still closed.
  while (chain_files::read_xyz(unit, r) == services::IoStatus::ok)
    if (!visit(r)) break;
  services::close_unit(unit);
}

}  // namespace levelpath
