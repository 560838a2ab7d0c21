/*
 * Moves one record of three reals at a time between a unit and an XyzRecord; separators pass as
 * ordinary records.
 */
#include "programs/chain_files/xyz_file.h"

#include "services/file_units.h"

namespace chain_files {

void write_xyz(int unit, const XyzRecord& r) { services::write_unformatted(unit, {r.x, r.y, r.z}); }

services::IoStatus read_xyz(int unit, XyzRecord& r) { return services::try_read_unformatted(unit, {r.x, r.y, r.z}); }

}  // namespace chain_files
