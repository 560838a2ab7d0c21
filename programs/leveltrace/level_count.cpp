/*
 * Takes the level total from the last index in the level file, not from the number of lines:
 * indices 4 and 7 would give 7.
 */
#include "programs/leveltrace/level_count.h"

#include <cstdint>

#include "programs/chain_files/level_file.h"
#include "services/file_units.h"
#include "services/sequential_open.h"

namespace leveltrace {

int countlev() {
  const int unit = services::freeunit();
  int err = 0;
  services::openfmt(unit, chain_files::level_file_name, 1, err);
  if (err != 0) return 0;
  int n = 0;
  std::int32_t index = 0;
  while (chain_files::read_level_index(unit, index) == services::IoStatus::ok) n = index;
  services::close_unit(unit);
  return n;
}

}  // namespace leveltrace
