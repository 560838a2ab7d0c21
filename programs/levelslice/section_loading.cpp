#include "programs/levelslice/section_loading.h"

#include "programs/levelslice/crossing.h"
#include "services/file_units.h"

namespace levelslice {

std::vector<SectionRange> loadsec(int section_step, PointTable& table, int profile_unit) {
  using services::IoStatus;
  float h = 0.0f;
  std::int32_t direction = 0;
  services::read_unformatted(profile_unit, {h, direction});
  std::vector<SectionRange> sections;
  std::int32_t count = 0;
  int since_taken = section_step;
  for (;;) {
    const bool taken = section_step == 0 || since_taken == section_step;
    if (taken) since_taken = 0;
    float c = 0.0f;
    if (services::try_read_unformatted(profile_unit, {c}) != IoStatus::ok) break;
    const std::int32_t first = count + 1;
    if (!(c > no_height)) {
      float a = 0.0f;
      float z = 0.0f;
      while (services::try_read_unformatted(profile_unit, {a, z}) == IoStatus::ok && !(a > no_height)) {
        if (!taken) continue;
        ++count;
        // Sections at constant x (0) hold y along them; at constant y, x.
        if (direction == 1)
          table.putpt(count, a, c, z);
        else
          table.putpt(count, c, a, z);
      }
    }
    // A taken section counts as soon as its record is read, also the last
    // one of a file that ends between two taken sections: its points are
    // stored, and left out of the index they would never be sliced.
    if (taken) sections.push_back({first, count});
    ++since_taken;
  }
  services::close_unit(profile_unit);
  return sections;
}

}  // namespace levelslice
