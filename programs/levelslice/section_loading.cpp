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

// The records the scan kept, read in the same order. A section record and
// a point record are where the loading asks for them, since it asks in the
// order the scan read.
class KeptRecords {
 public:
  explicit KeptRecords(const ProfileRecords& records) : direction(records.direction), values_(records.values) {}
  bool section(float& c) {
    if (at_ >= values_.size()) return false;
    c = values_[at_++];
    return true;
  }
  bool point(float& a, float& z) {
    if (at_ + 1 >= values_.size()) return false;
    a = values_[at_];
    z = values_[at_ + 1];
    at_ += 2;
    return true;
  }
  std::int32_t direction;

 private:
  const services::LargeVector<float>& values_;
  std::size_t at_ = 0;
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
  // At most one point a point record: two values each.
  table.reserve(static_cast<std::int32_t>(std::min<std::size_t>(records.values.size() / 2, INT32_MAX)));
  KeptRecords kept(records);
  return load_sections(section_step, table, kept);
}

}  // namespace levelslice
