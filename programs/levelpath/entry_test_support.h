// Test support of the entries, exits and the final pass: a scratch work
// zone with a plate as the facet base and a ball tool of radius 1, the
// flat sample and run-end files written by the test, and the xyz files
// that the routines leave read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "facets/facet_test_support.h"
#include "geometry/plane_points.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelpath/entry_files.h"
#include "programs/levelpath/free_places.h"
#include "services/file_units.h"
#include "services/sequential_open.h"

namespace levelpath::testing {

using chain_files::XyzRecord;
using XyzRecords = std::vector<XyzRecord>;

inline void write_xyz_file(std::string_view name, const XyzRecords& records) {
  const int unit = create_xyz_file(name);
  for (const XyzRecord& r : records) chain_files::write_xyz(unit, r);
  services::close_unit(unit);
}

inline XyzRecords read_xyz_file(std::string_view name) {
  XyzRecords records;
  for_each_xyz(name, [&](const XyzRecord& r) {
    records.push_back(r);
    return true;
  });
  return records;
}

// A polyline of the point arrays x, y, numbered from 1.
struct TestChain {
  std::vector<float> x, y;
  geometry::PointsView view() const { return {static_cast<int>(x.size()), x, y}; }
  int last() const { return static_cast<int>(x.size()); }
};

// The entry records of an entry file, without its chain records.
inline XyzRecords entry_records(const XyzRecords& all) {
  XyzRecords entries;
  for (const XyzRecord& r : all)
    if (!is_chain_record(r)) entries.push_back(r);
  return entries;
}

inline bool file_exists(std::string_view name) {
  int found = 0;
  services::fexist(name, found);
  return found == 1;
}

inline bool near(const XyzRecord& a, const XyzRecord& b, float tolerance = 1e-4f) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// Checks two record lists element by element within a tolerance.
inline void expect_near_records(const XyzRecords& got, const XyzRecords& expected, float tolerance = 1e-4f) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(near(got[i], expected[i], tolerance))
        << "record " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z << ") expected ("
        << expected[i].x << ", " << expected[i].y << ", " << expected[i].z << ")";
}

// A facet base of one plate at height top over [-50, 50] in x and y. With
// the ball tool of radius 1 the tool widened by dr stands at top + 1 + dr
// anywhere over it.
inline facets::testing::BaseBuilder plate_base(float top) {
  facets::testing::BaseBuilder b;
  b.group(b.entity(1.0f), {facets::testing::flat_facet(-50, 50, -50, 50, top)});
  return b;
}
inline constexpr float ball_radius = 1.0f;

// A work zone with such a plate and ball.
class EntryZone : public facets::testing::FacetZone {
 protected:
  void plate(float top) {
    ASSERT_EQ(load(plate_base(top)), 0);
    facets::initool(ball_radius, 0.0f, 1);
  }
  void flat_samples(const XyzRecords& records) { write_xyz_file(flat_sample_name, records); }
  void run_ends(const XyzRecords& records) { write_xyz_file(run_ends_name, records); }
};

}  // namespace levelpath::testing
