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
  run.reset();
}

// The records as read, while they fit.
class Keeper {
 public:
  Keeper(ProfileRecords* kept, int unit) : kept_(kept) {
    if (kept_ == nullptr) return;
    *kept_ = {};
    // Every value takes four bytes of the file: room for all of them at once.
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(services::unit_file_name(unit), failed);
    if (!failed) kept_->values.reserve(std::min<std::uintmax_t>(bytes / 4, max_kept_values));
  }
  void add(float v) {
    if (kept_ == nullptr) return;
    if (kept_->values.size() >= max_kept_values) {
      *kept_ = {};
      kept_ = nullptr;
      return;
    }
    kept_->values.push_back(v);
  }
  void direction(std::int32_t d) {
    if (kept_ != nullptr) kept_->direction = d;
  }
  void complete() {
    if (kept_ != nullptr) kept_->complete = true;
  }

 private:
  ProfileRecords* kept_;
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
    keeper.add(c);
    if (c > no_height) continue;  // a section without points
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
      keeper.add(a);
      keeper.add(z);
      ++scan.count;
      if (z > -99990.0f) scan.zlow = std::min(scan.zlow, z);
      if (a > no_height) {
        write_run(output_unit, run);
        break;
      }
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
