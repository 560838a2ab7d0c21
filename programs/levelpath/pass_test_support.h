// Test support of the pass engine: a scratch zone whose working path
// record file the test writes chain by chain and reads back, with the
// unit table, the console and the facet routines reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "facets/facet_test_support.h"
#include "facets/move_kind.h"
#include "programs/chain_files/chain_units.h"
#include "programs/chain_files/path_record.h"
#include "programs/levelpath/pass_tables.h"
#include "services/file_units.h"
#include "services/format_engine.h"
#include "services/progress_bar.h"

namespace chain_files {
// Records shown by their fields when a check fails.
inline void PrintTo(const PathRecord& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.z << ", " << r.kind << ", " << r.attribute << "}";
}
}  // namespace chain_files

namespace levelpath::testing {

using chain_files::PathRecord;
using Records = std::vector<PathRecord>;
namespace move_kind = facets::move_kind;

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  std::int16_t attribute = 1;
};

inline PathRecord cut(float x, float y, float z, std::int16_t attribute = 1) {
  return {x, y, z, move_kind::cut, attribute};
}
inline PathRecord clearance(float x, float y, float z, std::int16_t attribute = 1) {
  return {x, y, z, move_kind::clearance, attribute};
}

// A chain as the join pass writes it: separators at its height round its points.
inline Records chain(const std::vector<Point>& points, float z) {
  Records r{clearance(points.front().x, points.front().y, z, points.front().attribute)};
  for (const Point& p : points) r.push_back(cut(p.x, p.y, z, p.attribute));
  r.push_back(clearance(points.back().x, points.back().y, z, points.back().attribute));
  return r;
}

inline Records joined(std::initializer_list<Records> parts) {
  Records all;
  for (const Records& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Points (x0 + i step, y) for i = 0 .. n - 1.
inline std::vector<Point> row(float x0, float y, int n, float step = 1.0f, std::int16_t attribute = 1) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) points.push_back({x0 + static_cast<float>(i) * step, y, attribute});
  return points;
}

class PassZone : public facets::testing::FacetZone {
 protected:
  PassZone() : tmp_(configuration_.scratch / "tmp") {}
  ~PassZone() override {
    services::reset_units();
    services::reset_format_cache();
    services::reset_progress_bar();
  }

  std::string tmp(const std::string& name) const { return tmp_ + "/" + name; }

  void write_records(const std::string& name, const Records& records) const {
    const chain_files::OpenUnit file(chain_files::writing(tmp(name), services::Form::unformatted));
    ASSERT_TRUE(file.open());
    for (const PathRecord& r : records) chain_files::write_path_record(file.unit(), r);
  }
  Records read_records(const std::string& name) const {
    const chain_files::OpenUnit file(chain_files::reading(tmp(name), services::Form::unformatted));
    Records records;
    if (!file.open()) return records;
    PathRecord r;
    while (chain_files::read_path_record(file.unit(), r) == services::IoStatus::ok) records.push_back(r);
    return records;
  }

  PathSettings settings_{.tip_radius = 2.0f, .d = 1.0f, .gap_length = 3.0f, .safe_z = 50.0f, .ramp_angle = 45.0f,
                         .clearance = 3.0f};
  LevelTable levels_;

 private:
  std::string tmp_;
};

}  // namespace levelpath::testing
