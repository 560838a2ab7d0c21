#include "programs/upfinish/section_runs.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/run_frame.h"

namespace upfinish {
namespace {

using services::ext;
constexpr float section_end = 90000.0f;  // an along coordinate above it ends the section
constexpr float climb_tolerance = -0.1f; // a step down by less still counts as climbing

// The runs of one section in one pass. Indices are those of the points
// (from 1); p = i - s is the point before i.
class SectionPass {
 public:
  SectionPass(UpwardMoves& moves, const Section& section, const BridgeLimits& limits, int side)
      : moves_(moves), section_(section), limits_(limits), side_(side), s_(moves.second_pass ? -1 : 1),
        start_(moves.second_pass ? section.count() - 1 : 2), imax_(section.imax) {}

  void run() {
    int i = start_;
    while (within(i) && valid_index(i - s_)) {
      const int p = i - s_;
      if (invalid(p)) {  // a section that ends on an invalid point, in the second pass
        i += s_;
        continue;
      }
      if (ext{z(i)} - z(p) >= climb_tolerance)
        i = climb(i, p);
      else
        i = descend(i, p);
    }
  }

 private:
  static constexpr int section_done = 1 << 30;

  float y(int i) const { return section_.y[static_cast<std::size_t>(i - 1)]; }
  float z(int i) const { return section_.z[static_cast<std::size_t>(i - 1)]; }
  bool valid_index(int i) const { return i >= 1 && i <= section_.count(); }
  bool within(int i) const { return valid_index(i) && (s_ > 0 ? i <= imax_ : i >= imax_); }
  bool invalid(int i) const { return z(i) > invalid_height; }
  bool bridged(float drop, float ys, int j) const {
    return drop <= limits_.depth || std::fabs(ext{ys} - y(j)) <= limits_.width;
  }

  // Every run starts with its approach, also when its first point is
  // reached through a bridge or is the last before a gap.
  void enter(int p) {
    if (run_open_) return;
    moves_.approach(y(p), z(p), side_);
    run_open_ = true;
  }
  void end_run() { run_open_ = false; }
  void end_at(float ys, float zs) {
    moves_.write(ys, zs);
    moves_.remember(ys, zs);
  }

  // The processing restarts with the point two beyond an invalid one as
  // the previous point, or the first valid one after it.
  int resume_after(int invalid_index) const {
    int p = invalid_index + 2 * s_;
    while (valid_index(p) && invalid(p)) p += s_;
    return p + s_;
  }

  int climb(int i, int p) {
    if (invalid(i)) {
      enter(p);
      end_at(y(p), z(p));
      end_run();
      return resume_after(i);
    }
    enter(p);
    moves_.write(y(p), z(p));
    moves_.kind = facets::move_kind::cut;
    if (i == imax_) {
      end_at(y(i), z(i));
      return section_done;
    }
    return i + s_;
  }

  int descend(int i, int p) {
    const float zb = z(p);
    const float ys = y(p);
    float drop = 0.0f;
    int last_valid = p;
    int j = i;
    for (; within(j); j += s_) {
      if (invalid(j)) {
        // A broken valley: its near rim is joined at the bridge height
        // when it would have been bridged so far.
        if (bridged(drop, ys, last_valid)) {
          enter(p);
          moves_.write(ys, zb);
          moves_.kind = facets::move_kind::cut;
          end_at(y(last_valid), zb);
        } else if (run_open_) {
          end_at(ys, zb);
        }
        end_run();
        return resume_after(j);
      }
      drop = std::max(drop, static_cast<float>(ext{zb} - z(j)));
      last_valid = j;
      if (z(j) < zb) continue;
      if (!bridged(drop, ys, j)) {
        // Too deep and too wide: the other pass cuts the far flank.
        if (run_open_) end_at(ys, zb);
        return section_done;
      }
      enter(p);
      moves_.write(ys, zb);
      moves_.kind = facets::move_kind::cut;
      moves_.write(interp(z(j), z(j - s_), y(j), y(j - s_), zb), zb);
      if (j == imax_) {
        end_at(y(j), z(j));
        return section_done;
      }
      return j + s_;
    }
    // The climb ends inside the valley.
    enter(p);
    moves_.write(ys, zb);
    moves_.kind = facets::move_kind::cut;
    if (bridged(drop, ys, last_valid))
      end_at(y(last_valid), z(last_valid));
    else
      moves_.remember(ys, zb);
    return section_done;
  }

  UpwardMoves& moves_;
  const Section& section_;
  const BridgeLimits& limits_;
  const int side_;
  const int s_;
  const int start_;
  const int imax_;
  bool run_open_ = false;
};

}  // namespace

bool read_section(int unit, bool single_pass, Section& section) {
  section = {};
  float zr = 0.0f;
  int invalid_in_row = 0;
  for (;;) {
    float a = 0.0f;
    float zp = 0.0f;
    const services::IoStatus read = services::try_read_unformatted(unit, {a, zp});
    // Only the end of the file ends the section short; a record that does
    // not read would pass a shorter path for the whole one.
    if (read == services::IoStatus::error) services::unit_error("read", unit);
    if (read != services::IoStatus::ok) return false;
    if (a > section_end) break;
    if (zp < invalid_height) invalid_in_row = 0;
    if (zp > invalid_height) {
      if (section.count() == 0 || invalid_in_row >= 2) continue;
      ++invalid_in_row;
    }
    if (section.count() == section_capacity) services::trterr(100, "TABLEAUX yusi ET zusi");
    section.y.push_back(a);
    section.z.push_back(zp);
    if (section.count() == 1 || (ext{zp} - zr >= climb_tolerance && zp < invalid_height)) {
      zr = zp;
      section.imax = section.count();
    }
  }
  if (single_pass && section.count() > 0) {
    section.imax = section.count();
    section.z.back() = zr;
  }
  return true;
}

void process_section(UpwardMoves& moves, const Section& section, const BridgeLimits& limits, int side) {
  SectionPass(moves, section, limits, side).run();
}

}  // namespace upfinish
