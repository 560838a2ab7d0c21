/*
 * Turns a text field into a float by a formatted read, storing it only when that succeeds.
 */
#include "geometry/real_field.h"

#include <string>

#include "services/file_units.h"
#include "services/format_engine.h"

namespace geometry {

bool read_real_field(std::string_view field, float& value) {
  float read = 0.0f;
  if (services::try_read_internal(field, "(f14.0)", {read}) != services::IoStatus::ok) return false;
  value = read;
  return true;
}

}  // namespace geometry
