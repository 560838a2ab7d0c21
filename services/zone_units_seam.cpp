// Stand-in of the zone records of the units: a data base with no EC record
// and no record of key 31, into which nothing can be written.
#include "services/zone_units_seam.h"

#include "services/status.h"

namespace services {

int zone_read_scale(float& scale) {
  scale = 0.0f;
  return status::not_found;
}

int zone_read_gap(std::string& text) {
  text.assign(zone_gap_text_length, ' ');
  return status::not_found;
}

int zone_write_gap(std::string_view) { return status::not_found; }

}  // namespace services
