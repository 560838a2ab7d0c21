// A scratch job for the model preparation: the job's parameters, the
// extra offset, the grid patch and flat contour files of the temporary
// directory written through the file units, and a part model built with
// its own write side. Every table the preparation touches is reset around
// each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/axis_systems.h"
#include "geometry/matrix.h"
#include "geometry/parameter_file.h"
#include "geometry/parameter_test_support.h"
#include "geometry/part_model.h"
#include "geometry/part_subfiles.h"
#include "programs/levelcorners/model_files.h"
#include "programs/levelcorners/model_section.h"
#include "records/typed_file.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/lock_files.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"

namespace levelcorners::testing {

using geometry::Box6;

struct PatchFile {
  std::int32_t nu, nv, first;
  float xmin, xmax, ymin, ymax, zmin = 0, zmax = 1;
  std::int32_t extra = 0;
};

struct CurveEntity {
  int type = 1;
  int status = 1;
  int kind = 0;
  float value = 0;
  Box6 box{0, 10, 0, 10, 0, 1};
  std::vector<Point3> block;
  bool closed = true;  // the block ends with its marker
};

inline constexpr Point3 separator{99999.0f, 0.0f, 0.0f};

class ModelJob : public ::testing::Test {
 protected:
  ModelJob() {
    reset_all();
    job(5.0f, 0.0f);
    para(0.0f);
    flats({});
  }
  ~ModelJob() override { reset_all(); }

  static void reset_all() {
    reset_model_section();
    services::reset_units();
    geometry::reset_part_model();
    records::reset_record_units();
    services::reset_lock_files();
    geometry::reset_axis_systems();
  }

  // Tool 1 of radius p3 and corner parameter p4 (R2 = p4 - p3 when not 0).
  void job(float p3, float p4) {
    geometry::JobParameters p;
    p.value(2) = 1.0f;
    p.value(3) = p3;
    p.value(4) = p4;
    ASSERT_EQ(geometry::putjobpar(p), 0);
  }

  static int open(const char* name, services::Form form, services::Access access, int record_length) {
    const int unit = services::freeunit();
    services::open_unit({.unit = unit, .name = name, .disposition = services::Disposition::unknown, .form = form,
                         .access = access, .record_length = record_length});
    return unit;
  }
  std::string tmp(const char* name) const { return guard.temporary_path(name); }

  static void para(float b) { write_extra_offset(0.25f, b); }

  void patches(const std::vector<PatchFile>& headers, int points) const {
    int unit = open(tmp("tsl1.tmp").c_str(), services::Form::unformatted, services::Access::sequential, 0);
    for (const PatchFile& h : headers)
      services::write_unformatted(unit, {h.nu, h.nv, h.first, 0, h.xmin, h.xmax, h.ymin, h.ymax, h.zmin, h.zmax,
                                         0.0f, h.extra});
    services::close_unit(unit);
    unit = open(tmp("tsl2.tmp").c_str(), services::Form::unformatted, services::Access::direct, 12);
    for (int r = 1; r <= points; ++r) services::write_direct(unit, r, {grid_point(r).x, grid_point(r).y, grid_point(r).z});
    services::close_unit(unit);
  }
  static Point3 grid_point(int record) {
    const auto k = static_cast<float>(record);
    return {k, 10 * k, 100 * k};
  }

  // The headers and runs of the flat contours; returns each one's g.
  static std::vector<std::int32_t> flats(const std::vector<FlatContour>& contours) {
    return write_flat_contours(contours);
  }

  static void part(const std::vector<CurveEntity>& entities) {
    geometry::base_setmode(3);
    int err = 0;
    for (const CurveEntity& e : entities) {
      int id = 0;
      geometry::base_add_entity(e.type, id, err);
      geometry::base_set_status(id, e.status, err);
      geometry::base_set_kind(id, e.kind, err);
      geometry::base_set_value(id, e.value, err);
      geometry::writedim(id, e.box, err);
      if (e.status != 1) geometry::base_set_status(id, e.status, err);
      const int kind = e.type == 1 ? geometry::subfile_usib : geometry::subfile_visu;
      geometry::subfile_block_start(id, kind, err);
      for (const Point3& p : e.block) geometry::subfile_append(kind, p.x, p.y, p.z);
      if (e.closed)
        geometry::subfile_append(kind, geometry::block_marker, geometry::block_marker, geometry::block_marker);
      ASSERT_EQ(err, 0);
    }
    geometry::updateusib();
    geometry::updatevisu();
    geometry::base_close_all();
    geometry::base_setmode(1);
  }

  // The run stop status of a preparation that must fail.
  static int stop_status(float xmin, float ymin, float xmax, float ymax, float zlow) {
    try {
      intzprep(xmin, ymin, xmax, ymax, zlow);
    } catch (const services::RunStop& stop) {
      return stop.status;
    }
    return 0;
  }

  geometry::testing_support::ParameterGuard guard;
  services::testing::ConsoleCapture console;
};

// A straight line of n points from (x0, y0) in steps of 1 in x.
inline std::vector<Point3> line_of(int n, float x0 = 1.0f, float y0 = 2.0f) {
  std::vector<Point3> points;
  for (int k = 0; k < n; ++k) points.push_back({x0 + static_cast<float>(k), y0, 0.5f});
  return points;
}

}  // namespace levelcorners::testing
