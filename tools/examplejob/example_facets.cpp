/*
 * Builds the facets of a hemisphere in memory and writes facet groups as a list of words with an
 * index over it. The part model comes first, because its entity number goes into the group
 * records. One pass over the groups then collects the words and the index records pointing into
 * them, and both lists go out through DirectWriter, which holds on to its first failure until it
 * is closed.
 */
#include "tools/examplejob/example_facets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "geometry/part_model.h"
#include "records/record_values.h"
#include "records/typed_file.h"

namespace example_job {
namespace {

constexpr int step_degrees = 5;
constexpr int sectors_a_group = 30 / step_degrees;
constexpr int group_fields = 15;
constexpr float group_code = 7.0f;

// A direct typed record file written record after record from 1.
class DirectWriter {
 public:
  DirectWriter(std::string_view name, std::string_view description) {
    records::fb_freeunit_f(unit_, status_);
    if (status_ == 0) records::fb_opend_f(unit_, name, static_cast<int>(records::OpenMode::create), description, status_);
    // Set only when both the unit and the file were obtained, so that nothing else is closed
    // later.
    open_ = status_ == 0;
  }
  ~DirectWriter() {
    if (open_) records::fb_close(unit_);
  }
  void put(const std::vector<float>& values) {
    // After a failure further records are skipped, so a caller can keep writing and test only
    // close().
    if (status_ != 0) return;
    records::fb_writed(unit_, ++record_, status_);
    if (status_ == 0) status_ = records::fb_put_rn(values);
  }
  bool close() {
    // A failed close counts as -1 unless an earlier failure is already held. Clearing open_
    // afterwards keeps the destructor from closing the unit again.
    if (open_ && records::fb_close(unit_) != 0 && status_ == 0) status_ = -1;
    open_ = false;
    return status_ == 0;
  }

 private:
  int unit_ = 0;
  int status_ = 0;
  int record_ = 0;
  bool open_ = false;
};

// The part model: one entity, in use (status 1).
bool write_part_model(int& entity) {
  int err = 0;
  geometry::base_setmode(static_cast<int>(records::OpenMode::create));
  geometry::base_open(err);
  if (err == 0) geometry::base_add_entity(1, entity, err);
  if (err == 0) geometry::base_set_status(entity, 1, err);
  geometry::base_close_all();
  // Reached after a failure as well, so that the create mode set above does not outlast this
  // function.
  geometry::base_setmode(static_cast<int>(records::OpenMode::read));
  return err == 0;
}

}  // namespace

std::vector<FacetGroup> hemisphere_facets(double cx, double cy, double r, double plane) {
  const auto vertex = [&](int band, int sector) -> Vertex {
    // The angle is measured from the pole: band 0 is the pole itself and band 18 lies on the
    // plane.
    const double polar = band * step_degrees * std::numbers::pi / 180.0;
    const double azimuth = sector * step_degrees * std::numbers::pi / 180.0;
    const double across = r * std::sin(polar);
    return {static_cast<float>(cx + across * std::cos(azimuth)), static_cast<float>(cy + across * std::sin(azimuth)),
            static_cast<float>(plane + r * std::cos(polar))};
  };
  // 18 bands by 72 sectors; with 6 sectors a group this makes 12 groups of 108 facets.
  const int bands = 90 / step_degrees;
  const int sectors = 360 / step_degrees;
  std::vector<FacetGroup> groups;
  for (int first = 0; first < sectors; first += sectors_a_group) {
    FacetGroup& group = groups.emplace_back();
    for (int sector = first; sector < first + sectors_a_group; ++sector)
      for (int band = 0; band < bands; ++band) {
        // Corners down the meridian, across and back up: counterclockwise
        // seen from outside. The top band's first corner is the pole.
        const Vertex a = vertex(band, sector), b = vertex(band + 1, sector), c = vertex(band + 1, sector + 1),
                     d = vertex(band, sector + 1);
        // The normal of the plane through the corners on the two
        // diagonals, which every facet of a band of the sphere holds.
        const Vertex& p = band == 0 ? b : a;
        // In the top band a and d are both the pole, so there the two vectors are the edges from b
        // to c and from b to the pole.
        const double ux = c[0] - p[0], uy = c[1] - p[1], uz = c[2] - p[2];
        const double vx = d[0] - b[0], vy = d[1] - b[1], vz = d[2] - b[2];
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // Outward, which on the upper half of the sphere is upward.
        const double n = std::copysign(std::sqrt(nx * nx + ny * ny + nz * nz), nz);
        // n carries the sign of nz, so a downward normal is turned over while it is scaled: nz =
        // -2 with length 4 gives n = -4 and a stored 0.5.
        nx /= n, ny /= n, nz /= n;
        const Vertex normal{static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
        if (band == 0)
          group.push_back({normal, {a, b, c, a}});
        else
          group.push_back({normal, {a, b, c, d, a}});
      }
  }
  return groups;
}

Facet flat_facet(float x0, float x1, float y0, float y1, float z) {
  // The corners run counterclockwise seen from above, in keeping with the upward normal.
  return {{0, 0, 1}, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}}};
}

bool write_facet_base(const std::vector<FacetGroup>& groups) {
  int entity = 0;
  if (!write_part_model(entity)) return false;
  std::vector<float> words;
  std::vector<std::vector<float>> group_records;
  for (const FacetGroup& group : groups) {
    std::vector<float> rec(group_fields, 0.0f);
    // Word positions count from 1. A first group holding one flat facet takes 1 + 3 + 5 * 3 = 19
    // words, so it starts at 1 and its end field, one past its last word, is 20, where the next
    // group starts. As floats the positions are exact up to 16777216.
    rec[0] = static_cast<float>(words.size() + 1);
    // Smallest and largest value for each axis in turn, started inside out so that the first
    // vertex replaces both.
    std::array<float, 6> box{1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    for (const Facet& f : group) {
      words.push_back(static_cast<float>(f.vertices.size()));
      words.insert(words.end(), f.normal.begin(), f.normal.end());
      for (const Vertex& v : f.vertices) {
        words.insert(words.end(), v.begin(), v.end());
        for (std::size_t k = 0; k < 3; ++k) {
          box[2 * k] = std::min(box[2 * k], v[k]);
          box[2 * k + 1] = std::max(box[2 * k + 1], v[k]);
        }
      }
    }
    rec[1] = static_cast<float>(words.size() + 1);
    std::copy(box.begin(), box.end(), rec.begin() + 2);
    rec[9] = group_code;
    rec[10] = static_cast<float>(entity);
    group_records.push_back(rec);
  }
  DirectWriter dim("$TSLZONE/base.dim", "15R");
  std::vector<float> header(group_fields, 0.0f);
  // The header is itself record 1, so this is also the number of the last group record: 13 for 12
  // groups.
  header[0] = static_cast<float>(groups.size() + 1);
  dim.put(header);
  for (const auto& rec : group_records) dim.put(rec);
  DirectWriter res("$TSLZONE/base.res", "1R");
  for (const float w : words) res.put({w});
  // If the first close fails the second is not called; the destructor of res then closes its unit.
  return dim.close() && res.close();
}

}  // namespace example_job
