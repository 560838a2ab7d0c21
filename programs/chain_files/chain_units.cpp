/*
 * Picks file units, builds open requests and ties an open unit to an object's lifetime.
 */
#include "programs/chain_files/chain_units.h"

#include <unistd.h>

namespace chain_files {

// The number is not reserved: open one request before building the next, or both get the same
// unit.
int next_free_unit() {
  int unit = 3;
  while (services::unit_is_open(unit)) ++unit;
  return unit;
}

OpenUnit::OpenUnit(const services::UnitRequest& request)
    : unit_(request.unit), open_(services::try_open_unit(request) == services::IoStatus::ok) {}

OpenUnit::~OpenUnit() {
  if (open_) services::try_close_unit(unit_);
}

services::UnitRequest reading(const std::string& path, services::Form form) {
  return {next_free_unit(), path, services::Disposition::old_file, form};
}

// The old file goes as soon as the request is built, even if it is never opened.
services::UnitRequest writing(const std::string& path, services::Form form) {
  ::unlink(path.c_str());
  return {next_free_unit(), path, services::Disposition::new_file, form};
}

}  // namespace chain_files
