#include "programs/levelslice/section_loading.h"

#include <algorithm>
#include <cstdint>

#include "programs/levelslice/crossing.h"
#include "services/file_units.h"

namespace levelslice {
namespace {

// The records of a profile file read from its unit.
class UnitRecords {
 public:
  explicit UnitRecords(int unit) : unit_(unit) { services::read_unformatted(unit_, {h_, direction}); }
  bool section(float& c) { return services::try_read_reals(unit_, {&c, 1}) == services::IoStatus::ok; }
  bool point(float& a, float& z) {
    float read[2] = {a, z};
    const bool ok = services::try_read_reals(unit_, read) == services::IoStatus::ok;
    a = read[0];
    z = read[1];
    return ok;
  }
  std::int32_t direction = 0;

 private:
  int unit_;
  float h_ = 0.0f;
};

template <class Records>
std::vector<SectionRange> load_sections(int section_step, PointTable& table, Records& records) {
  const std::int32_t direction = records.direction;
  std::vector<SectionRange> sections;
  std::int32_t count = 0;
  int since_taken = section_step;
  for (;;) {
    const bool taken = section_step == 0 || since_taken == section_step;
    if (taken) since_taken = 0;
    float c = 0.0f;
    if (!records.section(c)) break;
    const std::int32_t first = count + 1;
    if (!(c > no_height)) {
      float a = 0.0f;
      float z = 0.0f;
      while (records.point(a, z) && !(a > no_height)) {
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
  return sections;
}

}  // namespace

std::vector<SectionRange> loadsec(int section_step, PointTable& table, int profile_unit) {
  UnitRecords records(profile_unit);
  auto sections = load_sections(section_step, table, records);
  services::close_unit(profile_unit);
  return sections;
}

std::vector<SectionRange> loadsec(int section_step, PointTable& table, const ProfileRecords& records) {
  // The taken sections and their points, numbered afresh, as the reading
  // of the file takes them: a section is taken as its record is read.
  std::vector<SectionRange> sections;
  table.reserve(static_cast<std::int32_t>(std::min<std::size_t>(records.points.size(), INT32_MAX)));
  std::int32_t count = 0;
  int since_taken = section_step;
  for (const SectionRange& s : records.sections) {
    const bool taken = section_step == 0 || since_taken == section_step;
    if (taken) {
      since_taken = 0;
      const std::int32_t first = count + 1;
      for (std::int32_t k = s.first; k <= s.last; ++k) {
        const TablePoint& p = records.points[static_cast<std::size_t>(k) - 1];
        table.putpt(++count, p.x, p.y, p.z);
      }
      sections.push_back({first, count});
    }
    ++since_taken;
  }
  return sections;
}

std::vector<SectionRange> loadsec(int section_step, PointTable& table, ProfileRecords&& records) {
  // Every section taken: the kept points are the table as it stands.
  if ((section_step == 0 || section_step == 1) && table.take_points(records.points)) return std::move(records.sections);
  return loadsec(section_step, table, static_cast<const ProfileRecords&>(records));
}

}  // namespace levelslice
