/*
 * Reads loops of points back from a unit, joins those that continue one another at one Z, and
 * writes the joined polylines out with the points classblk finds on them. regroup_corners drives
 * the order: read_groups fills flat arrays, gather_blocks chains their index ranges, and the
 * writing comes last. The zone file is both source and result, so its loops are held in memory
 * before it is created anew.
 */
#include "programs/levelcorners/block_regrouping.h"

#include "geometry/marker.h"
#include "geometry/space_geometry.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelcorners/corner_blocks.h"
#include "services/file_units.h"
#include "services/sequential_open.h"

namespace levelcorners {
namespace {

// A loop starting this near the end of a block continues it.
constexpr float continuing = 0.2f;

void write_point(int unit, float x, float y, float z) { chain_files::write_xyz(unit, {x, y, z}); }

int create(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 2, err);
  return unit;
}

}  // namespace

CornerGroups read_groups(int unit) {
  CornerGroups g;
  // A zero at the back marks a group still without points, so repeated separators add no empty
  // group. Three points, a separator, two points and a separator give 3, 5, 0, and the final zero
  // is dropped after the loop.
  g.ends.push_back(0);
  for (;;) {
    chain_files::XyzRecord r;
    const services::IoStatus s = chain_files::read_xyz(unit, r);
    if (s == services::IoStatus::end_of_file) break;
    if (s != services::IoStatus::ok) services::unit_error("read", unit);
    if (r.x >= geometry::marker_limit) {
      if (g.ends.back() != 0) g.ends.push_back(0);
      continue;
    }
    g.x.push_back(r.x);
    g.y.push_back(r.y);
    g.z.push_back(r.z);
    g.ends.back() = static_cast<int>(g.x.size());
    if (static_cast<int>(g.ends.size()) >= group_capacity || static_cast<int>(g.x.size()) >= group_point_capacity)
      break;
  }
  if (g.ends.back() == 0) g.ends.pop_back();
  return g;
}

std::vector<CornerBlock> gather_blocks(const CornerGroups& g) {
  const auto count = g.ends.size();
  auto first = [&](std::size_t j) { return j == 0 ? std::size_t{0} : static_cast<std::size_t>(g.ends[j - 1]); };
  // Relies on no group being empty, which read_groups ensures.
  auto last = [&](std::size_t j) { return static_cast<std::size_t>(g.ends[j]) - 1; };
  std::vector<bool> used(count, false);
  std::vector<CornerBlock> blocks;
  for (std::size_t j = 0; j < count; ++j) {
    if (used[j]) continue;
    used[j] = true;
    // A block grows as far as its loops reach: at most every point read.
    CornerBlock b;
    for (std::size_t k = first(j); k <= last(j); ++k) b.x.push_back(g.x[k]), b.y.push_back(g.y[k]);
    b.z = g.z[last(j)];
    for (std::size_t h = j + 1; h < count;) {
      if (used[h]) {
        ++h;
        continue;
      }
      // The comparison is exact, and groups already taken are skipped before it, so they never end
      // the search.
      if (g.z[last(h)] != b.z) break;
      const std::size_t f = first(h);
      if (geometry::plane_distance(b.x.back(), b.y.back(), g.x[f], g.y[f]) < continuing) {
        used[h] = true;
        for (std::size_t k = f + 1; k <= last(h); ++k) b.x.push_back(g.x[k]), b.y.push_back(g.y[k]), b.z = g.z[k];
        // The block now ends elsewhere, so groups passed over earlier may fit and the search
        // restarts behind j.
        h = j + 1;
      } else {
        ++h;
      }
    }
    blocks.push_back(std::move(b));
  }
  return blocks;
}

void regroup_corners(int zone_unit, int t4_unit) {
  // Written at the current end of the file, so it must come before the rewind.
  chain_files::write_xyz(zone_unit, chain_files::xyz_separator);
  services::rewind_unit(zone_unit);
  const CornerGroups groups = read_groups(zone_unit);
  services::close_unit(zone_unit);

  const int zone = create(zone_file_name);
  const int corners = create(corner_file_name);
  for (const CornerBlock& b : gather_blocks(groups)) {
    const int n = static_cast<int>(b.x.size());
    const BlockPoints p = classblk(n, b.x, b.y);
    for (const PlanePoint& c : {p.c1, p.c2})
      if (block_point_set(c)) write_point(corners, c.x, c.y, b.z);
    if (block_point_set(p.s1)) write_point(t4_unit, p.s1.x, p.s1.y, b.z);
    // One separator before each block and one after the last enclose every polyline.
    chain_files::write_xyz(zone, chain_files::xyz_separator);
    for (int k = 0; k < n; ++k) write_point(zone, b.x[static_cast<std::size_t>(k)], b.y[static_cast<std::size_t>(k)], b.z);
  }
  chain_files::write_xyz(zone, chain_files::xyz_separator);
  services::close_unit(zone);
  services::close_unit(corners);
  services::close_unit(t4_unit);
}

}  // namespace levelcorners
