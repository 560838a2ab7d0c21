#include "programs/levelslice/run_ends.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <optional>

#include "programs/levelslice/crossing.h"
#include "services/file_units.h"

namespace levelslice {
namespace {

struct Run {
  float x0, y0, z0, x1, y1, z1;
};

void write_run(int unit, std::optional<Run>& run) {
  if (!run) return;
  services::write_unformatted(unit, {run->x0, run->y0, run->z0});
  services::write_unformatted(unit, {run->x1, run->y1, run->z1});
  // Emptying the run keeps a section end right after a gap from writing the same run again.
  run.reset();
}

// What the loading makes of the records as read, while the points fit.
class Keeper {
 public:
  Keeper(ProfileRecords* kept, int unit) : kept_(kept) {
    if (kept_ == nullptr) return;
    *kept_ = {};
    // A point record takes ten bytes of the file: room for all of them at once.
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(services::unit_file_name(unit), failed);
    if (!failed) kept_->points.reserve(std::min<std::uintmax_t>(bytes / 10 + 1, max_kept_points));
  }
  void direction(std::int32_t d) {
    if (kept_ != nullptr) kept_->direction = d;
  }
  void section(float c) {
    c_ = c;
    first_ = kept_ == nullptr ? 0 : static_cast<std::int32_t>(kept_->points.size()) + 1;
  }
  // A point record of the section that is not its end record.
  void point(float a, float z) {
    if (kept_ == nullptr) return;
    if (kept_->points.size() >= max_kept_points) {
      *kept_ = {};
      kept_ = nullptr;
      return;
    }
    // Sections at constant x (0) hold y along them; at constant y, x.
    kept_->points.push_back(kept_->direction == 1 ? TablePoint{a, c_, z} : TablePoint{c_, a, z});
  }
  void section_end() {
    if (kept_ != nullptr) kept_->sections.push_back({first_, static_cast<std::int32_t>(kept_->points.size())});
  }
  void complete() {
    if (kept_ != nullptr) kept_->complete = true;
  }

 private:
  ProfileRecords* kept_;
  float c_ = 0.0f;
  std::int32_t first_ = 0;
};

}  // namespace

ProfileScan runends(int output_unit, int input_unit, ProfileRecords* kept) {
  using services::IoStatus;
  ProfileScan scan;
  Keeper keeper(kept, input_unit);
  float h = 0.0f;
  std::int32_t direction = 0;
  services::read_unformatted(input_unit, {h, direction});
  keeper.direction(direction);
  for (;;) {
    float c = 0.0f;
    if (services::try_read_reals(input_unit, {&c, 1}) != IoStatus::ok) {
      keeper.complete();
      break;
    }
    keeper.section(c);
    if (c > no_height) {  // a section without points
      keeper.section_end();
      continue;
    }
    std::optional<Run> run;
    bool file_ends = false;
    for (;;) {
      float point[2] = {};
      if (services::try_read_reals(input_unit, point) != IoStatus::ok) {
        file_ends = true;  // a run in progress is not written
        break;
      }
      const float a = point[0];
      const float z = point[1];
      ++scan.count;
      if (z > -99990.0f) scan.zlow = std::min(scan.zlow, z);
      if (a > no_height) {
        write_run(output_unit, run);
        keeper.section_end();
        break;
      }
      keeper.point(a, z);
      if (z > no_height) {
        write_run(output_unit, run);
        continue;
      }
      // Sections at constant x (0) hold y along them; at constant y, x.
      const float x = direction == 1 ? a : c;
      const float y = direction == 1 ? c : a;
      if (run) {
        run->x1 = x, run->y1 = y, run->z1 = z;
      } else {
        run = Run{x, y, z, x, y, z};
      }
    }
    if (file_ends) break;
  }
  services::close_unit(input_unit);
  return scan;
}

}  // namespace levelslice
