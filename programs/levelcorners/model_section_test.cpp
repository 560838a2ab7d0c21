/*
 * Writes small model files into the fixture's directories, runs the model preparation over a 10 by
 * 10 window and checks the resulting tables. A typical case writes the job, grid patches, curve
 * entities or flat contours first, lowers the table capacities if it needs the scratch files, and
 * then calls prepare(), because the preparation reads both files and limits when it runs. Results
 * are read back through the 1-based accessors, so the same checks hold whether an entry lies in
 * memory or in a scratch file. The prepared model is one shared object, so a test that prepares
 * several times resets it between cases unless the repeat itself is under test. Bad input is
 * checked through the exit status and the console text.
 */
#include "programs/levelcorners/model_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "geometry/axis_test_support.h"
#include "programs/levelcorners/model_section_test_support.h"
#include "services/test_scratch_dir.h"
#include "tests/support/record_bytes.h"

namespace levelcorners {
namespace {

using testing::CurveEntity;
using testing::line_of;
using testing::PatchFile;
using testing::separator;

constexpr double pi = 3.14159265358979323846;

// The window of the tests: x and y from 0 to 10, low level 0.
struct ModelPreparation : testing::ModelJob {
  void prepare() { intzprep(0.0f, 0.0f, 10.0f, 10.0f, 0.0f); }
  static const ModelSection& model() { return model_section(); }
};

// Binary mode keeps the carriage return and the zero padding that the layout test compares. A file
// that cannot be opened gives an empty string, so the comparison with the expected bytes fails.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares exactly, without a tolerance: the expected coordinates are either copied unchanged or
// result from sums and products that 32-bit reals hold exactly.
void expect_point(const Point3& p, const Point3& q) {
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  EXPECT_EQ(p.z, q.z);
}

// ---- tool values and the angle table ----

TEST_F(ModelPreparation, BallToolTakesAnglesUpToTheLargestBelow180ThenPi) {
  prepare();
  const ToolValues& t = model().tool;
  EXPECT_EQ(t.radius, 5.0f);
  EXPECT_EQ(t.corner, 0.0f);
  EXPECT_EQ(t.tolerance, 0.005f);
  EXPECT_EQ(t.rho, 5.012f);
  EXPECT_EQ(t.safe_radius, 5.015f);
  // A chord spanning the angle delta on a circle of radius rho departs from the arc by rho (1 -
  // cos(delta / 2)); setting that to the tolerance gives this formula. Here 5.007 / 5.012 has an
  // arc cosine of about 0.0447 rad, so delta is about 5.12 degrees.
  const double delta = 2.0 * std::acos((5.012 - 0.005) / 5.012) * 180.0 / pi;
  EXPECT_NEAR(t.angle_step, delta, 1e-4);
  EXPECT_NEAR(t.angle_step, 5.1, 0.05);

  // 180 / 5.12 is 35.2, cut to 35, plus one for the angle 0: 36 regular angles, the last near
  // 179.2 degrees. The table holds one more, the closing pi.
  const auto steps = static_cast<std::size_t>(180.0 / t.angle_step) + 1;  // 0 .. the largest below 180
  ASSERT_EQ(model().sin.size(), steps + 1);
  for (std::size_t k = 0; k < steps; ++k) {
    EXPECT_NEAR(model().sin[k], std::sin(k * t.angle_step * pi / 180.0), 1e-5) << k;
    EXPECT_NEAR(model().cos[k], std::cos(k * t.angle_step * pi / 180.0), 1e-5) << k;
  }
  EXPECT_LT((steps - 1) * t.angle_step, 180.0);
  // The sine of pi rounded to a real is a tiny nonzero number, hence a tolerance here, while the
  // cosine rounds to exactly -1.
  EXPECT_NEAR(model().sin.back(), 0.0f, 1e-6);
  EXPECT_EQ(model().cos.back(), -1.0f);
}

TEST_F(ModelPreparation, CornerRadiusRefinesTheBandAroundTheHorizontal) {
  job(2.0f, 2.9f);  // R' 2, R2 0.9: R' + R2 below 3
  para(0.1f);
  prepare();
  const ToolValues& t = model().tool;
  EXPECT_EQ(t.corner, static_cast<float>(2.9f - 2.0));
  EXPECT_EQ(t.offset, 0.1f);
  EXPECT_EQ(t.tolerance, 0.002f);
  // The sum is formed in double and rounded once at the end. The comparison is exact, so summing
  // in single precision could differ in the last bit.
  EXPECT_EQ(t.rho, static_cast<float>(2.0 + 0.012f + t.corner + 0.1f));

  const double d = t.angle_step;
  // The table has three zones: steps of d from 0 up to 86.9, steps of d / 10 from 87 to just below
  // 93, and steps of d again from 93. With rho 3.012 and tolerance 0.002, d is about 4.18 degrees,
  // which gives 21, 15 and 21 angles. The truncating casts count the start angle of each zone as
  // well.
  const auto n1 = static_cast<std::size_t>((d + 86.9f) / d);
  const auto n2 = static_cast<std::size_t>((d / 10 + 5.9000015) / (d / 10));
  const auto n3 = static_cast<std::size_t>((d + 87.0) / d);
  // Pi is appended only when the last regular angle stays below 180. Here 93 + 20 * 4.18 is about
  // 176.5, so the table closes with one more entry, 58 in all.
  const bool closing = 93.0 + (n3 - 1) * d < 180.0;
  ASSERT_EQ(model().sin.size(), n1 + n2 + n3 + (closing ? 1 : 0));
  // The vectors count from 0, so index n1 is the first angle of the fine band, 87 degrees. The arc
  // sine is enough below 90; the entries up to 93 need the arc cosine, since the sine of 93 equals
  // that of 87.
  EXPECT_NEAR(std::asin(model().sin[n1]), 87.0 * pi / 180.0, 1e-5);
  EXPECT_NEAR(std::acos(model().cos[n1 + 1]), (87.0 + d / 10) * pi / 180.0, 1e-5);
  EXPECT_NEAR(std::acos(model().cos[n1 + n2]), 93.0 * pi / 180.0, 1e-5);
  EXPECT_EQ(model().cos.back(), -1.0f);
}

TEST_F(ModelPreparation, PartScaleAndZoneGapEnterTheToolAndCurveRadii) {
  guard.set_units(2.0f, 0.25f);
  part({{.type = 1, .value = 0.5f, .block = line_of(2)}});
  prepare();
  const geometry::JobParameters p = geometry::read_job_parameters();
  // With a zero here the radius check below would pass even if the value were never added to the
  // tool radius.
  ASSERT_NE(p.value(10), 0.0f);
  const ToolValues& t = model().tool;
  EXPECT_EQ(t.scale, 2.0f);
  EXPECT_EQ(t.radius, static_cast<float>(double{p.value(3)} + p.value(10)));
  ASSERT_EQ(model().ntube, 1);
  // The curve's own radius of 0.5 is multiplied by the part scale 2 before it is added to R',
  // hence the 1.0.
  EXPECT_EQ(std::get<CurveTube>(read_element(1)).rt, static_cast<float>(double{t.radius} + 1.0f));
}

TEST_F(ModelPreparation, ToolWhoseSectionNeedsMoreThan3000AnglesStops) {
  // At that step 180 degrees take about 3100 angles, more than angle_capacity.
  job(100000.0f, 0.0f);  // a step of about 0.058 degrees
  EXPECT_EQ(stop_status(0, 0, 10, 10, 0), services::stop_status);
  EXPECT_NE(console.bytes().find("Table SIN overflow"), std::string::npos);
}

TEST_F(ModelPreparation, MissingExtraOffsetFileStopsWithNumberedError11) {
  std::filesystem::remove(tmp("para.tmp"));
  EXPECT_EQ(stop_status(0, 0, 10, 10, 0), services::stop_status);
  EXPECT_NE(console.bytes().find("para.tmp : no thing to  do"), std::string::npos);
}

TEST_F(ModelPreparation, MissingFlatContourFilesEndTheRunWithAnInputError) {
  for (const char* name : {"ftp1.tmp", "ftp2.tmp"}) {
    SCOPED_TRACE(name);
    // Both files are written anew in each pass, so that only the one named is missing; otherwise
    // the second pass would also lack the file removed by the first.
    flats({});
    std::filesystem::remove(tmp(name));
    EXPECT_EQ(stop_status(0, 0, 10, 10, 0), services::io_error_status);
    reset_model_section();
  }
}

// ---- grid patches ----

TEST_F(ModelPreparation, GridPatchesNearTheWindowAreLoadedWithTheirPoints) {
  // Each entry gives nu, nv, the first point record, the x and y ranges, then optionally the z
  // range and the extra value; 14 is the number of point records. The first two patches lie
  // equally far outside, which pins that the window is widened further in x than in y.
  patches({{2, 2, 1, 13.5f, 20, 0, 10},       // 3.5 beyond in x: inside the widened window
           {2, 2, 5, 0, 10, 13.5f, 20},       // 3.5 beyond in y: dropped
           {3, 2, 9, 2, 4, 2, 4, -1, 2, 77}},  // within
          14);
  prepare();
  ASSERT_EQ(model().npatch, 2);
  EXPECT_EQ(model().nelem, 2);
  EXPECT_EQ(model().grid_loaded, 10);
  const auto first = std::get<GridPatch>(read_element(1));
  EXPECT_EQ(first.xmin, 13.5f);
  EXPECT_EQ(first.first, 1);
  // The patch reads its 2 * 2 points from records 1 to 4, so the record after them is 5. The
  // second starts at record 9 with 3 * 2 points and ends at 15.
  EXPECT_EQ(first.tsl2_record, 5);
  const auto second = std::get<GridPatch>(read_element(2));
  EXPECT_EQ(second.nu, 3);
  EXPECT_EQ(second.nv, 2);
  // Loaded patches lie end to end in the point table, whatever gap the dropped patch leaves in the
  // file.
  EXPECT_EQ(second.first, 5);
  EXPECT_EQ(second.zmin, -1.0f);
  EXPECT_EQ(second.zmax, 2.0f);
  EXPECT_EQ(second.extra, 77);
  EXPECT_EQ(second.tsl2_record, 15);
  // Points 1 to 4 from records 1 to 4, points 5 to 10 from records 9 to 14.
  for (int k = 1; k <= 10; ++k) {
    const Point3 want = grid_point(k <= 4 ? k : k + 4);
    const auto at = static_cast<std::size_t>(k);
    expect_point({model().px[at], model().py[at], model().pz[at]}, want);
  }
}

TEST_F(ModelPreparation, PatchesBeyondThePreloadAreReadLaterAndElementsSpillToTheirFile) {
  set_section_limits({.elements_in_memory = 1, .grid_preload = 15});
  patches({{2, 2, 1, 0, 10, 0, 10}, {3, 2, 5, 0, 10, 0, 10, 0, 1, 4}}, 10);
  prepare();
  ASSERT_EQ(model().npatch, 2);
  EXPECT_EQ(model().grid_loaded, 4);  // 4 + 6 + 10 > 15: the second stays in its file
  EXPECT_EQ(model().elements.size(), 1u);
  const auto spilled = std::get<GridPatch>(read_element(2));
  // A patch left in the file points to the start of the work area, which is the lowered
  // grid_preload, and keeps the record of its first point, 5, so that it can be read at section
  // time.
  EXPECT_EQ(spilled.first, 15);
  EXPECT_EQ(spilled.tsl2_record, 5);
  EXPECT_EQ(spilled.nu, 3);
  EXPECT_EQ(spilled.xmax, 10.0f);
  EXPECT_EQ(spilled.extra, 4);
  expect_point(grid_file_point(spilled.tsl2_record), grid_point(5));
}

TEST_F(ModelPreparation, CorruptGridPatchHeadersEndTheRun) {
  // A header that is wrong in itself stops the run, while one that only leads past the end of the
  // file surfaces as a read error: 4 points from record 3 would reach record 6, but the file holds
  // 4.
  const struct {
    const char* what;
    PatchFile header;
    int status;
  } cases[] = {
      {"negative point count", {-2, 2, 1, 0, 10, 0, 10}, services::stop_status},
      {"points beyond the end of tsl2.tmp", {2, 2, 3, 0, 10, 0, 10}, services::io_error_status},
      {"no first record", {2, 2, 0, 0, 10, 0, 10}, services::stop_status},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_model_section();
    patches({c.header}, 4);
    EXPECT_EQ(stop_status(0, 0, 10, 10, 0), c.status);
  }
}

// ---- curve tubes ----

TEST_F(ModelPreparation, CurveEntitiesBecomeTubesOfTheirKindAndRadius) {
  // Only the first three entities become tubes. The others fail one test each: status, kind, box
  // beside the window, box too low (the limit is 0 - 5.015 - 0 - 1 = -6.015, above the top at
  // -6.1), and a block with nothing but separators.
  part({{.type = 1, .block = {{1, 1, 0}, {5, 5, 0}}},
        {.type = 2, .value = 0.5f, .block = {{2, 2, 0}, {3, 3, 0}}},
        {.type = 1, .value = 0.5f, .block = {{4, 4, 0}, {6, 6, 0}}},
        {.type = 1, .status = 3, .block = line_of(2)},
        {.type = 1, .kind = 3, .block = line_of(2)},
        {.type = 1, .box = {100, 110, 0, 10, 0, 1}, .block = line_of(2)},
        {.type = 1, .box = {0, 10, 0, 10, -20, -6.1f}, .block = line_of(2)},  // below zlow - Ro - b - 1
        {.type = 1, .block = {separator, separator}}});
  prepare();
  EXPECT_EQ(model().npatch, 0);
  ASSERT_EQ(model().nelem, 3);
  EXPECT_EQ(model().ntube, 3);
  const struct {
    std::int32_t kind;
    float rt;
    std::int32_t first, last;
  } want[] = {{tube_usib, 5.0f, 2, 3}, {tube_visu, 5.5f, 4, 5}, {tube_radius, 5.5f, 6, 7}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto tube = std::get<CurveTube>(read_element(k + 1));
    EXPECT_EQ(tube.kind, want[k].kind);
    EXPECT_EQ(tube.rt, want[k].rt);
    EXPECT_EQ(tube.r2, 0.0f);
    EXPECT_EQ(tube.first, want[k].first);
    EXPECT_EQ(tube.last, want[k].last);
  }
  const auto first = std::get<CurveTube>(read_element(1));
  // The box comes from the curve points, whose x runs from 1 to 5, widened by 0 + 5 + 1.
  EXPECT_EQ(first.xmin, 1.0f - 6.0f);  // widened by R2 + Rt + 1
  EXPECT_EQ(first.xmax, 5.0f + 6.0f);
  EXPECT_EQ(first.ymax, 5.0f + 6.0f);
  expect_point(curve_point(3), {5, 5, 0});
  // Three tubes of two points fill indices 2 to 7, so the block of separators has left no point
  // behind.
  EXPECT_EQ(model().curve_count, 7);
}

TEST_F(ModelPreparation, LongBlockSplitsAtASeparatorOnlyAfter21Points) {
  // With 25 points before the separator, the block splits: the points take 2 to 26, the separator
  // is not stored, and the other 5 take 27 to 31. With 10 it stays one tube: points 2 to 11, the
  // separator itself at 12, and 20 points from 13 to 32.
  const struct {
    int split_after;
    std::vector<std::pair<int, int>> tubes;
  } cases[] = {{25, {{2, 26}, {27, 31}}}, {10, {{2, 32}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split_after);
    reset_all();
    // The part files of the previous case are deleted so that the tubes counted come from this
    // case's single entity.
    std::filesystem::remove(guard.zone_path("basepart.bas"));
    std::filesystem::remove(guard.zone_path("baseusib.bas"));
    std::filesystem::remove(guard.zone_path("basedim.bas"));
    std::vector<Point3> block{separator};  // leading separators are skipped
    const auto points = line_of(30);
    block.insert(block.end(), points.begin(), points.begin() + c.split_after);
    block.push_back(separator);
    block.insert(block.end(), points.begin() + c.split_after, points.end());
    part({{.type = 1, .block = block}});
    prepare();
    ASSERT_EQ(model().ntube, static_cast<int>(c.tubes.size()));
    for (std::size_t k = 0; k < c.tubes.size(); ++k) {
      const auto tube = std::get<CurveTube>(read_element(static_cast<int>(k) + 1));
      EXPECT_EQ(tube.first, c.tubes[k].first);
      EXPECT_EQ(tube.last, c.tubes[k].second);
      EXPECT_EQ(tube.kind, tube_usib);
    }
    if (c.tubes.size() == 1) expect_point(curve_point(2 + c.split_after), separator);
    expect_point(curve_point(model().curve_count), points.back());
  }
}

TEST_F(ModelPreparation, CurvePointsAndTubesBeyondTheTablesGoToTheirFiles) {
  // Curve indices 2 to 4 stay in memory and those from 5 on go to their file; the second tube goes
  // to the element file.
  set_section_limits({.elements_in_memory = 1, .curve_points = 5});
  auto block = line_of(25);
  block.push_back(separator);
  const auto more = line_of(3, 1.0f, 4.0f);
  block.insert(block.end(), more.begin(), more.end());
  job(2.0f, 2.5f);
  part({{.type = 1, .value = 0.25f, .block = block}});
  prepare();
  ASSERT_EQ(model().ntube, 2);
  EXPECT_EQ(model().curve.size(), 3u);  // indices 2 to 4
  const auto spilled = std::get<CurveTube>(read_element(2));
  EXPECT_EQ(spilled.first, 27);
  EXPECT_EQ(spilled.last, 29);
  EXPECT_EQ(spilled.kind, tube_radius);
  EXPECT_EQ(spilled.rt, 2.25f);
  EXPECT_EQ(spilled.r2, 0.5f);
  EXPECT_EQ(spilled.ymin, static_cast<float>(4.0 - (0.5 + 2.25 + 1.0)));
  // Indices 4 and 5 are the last point in memory and the first in the file, so an error of one at
  // the boundary shows here.
  expect_point(curve_point(4), block[2]);
  expect_point(curve_point(5), block[3]);
  expect_point(curve_point(28), more[1]);
}

TEST_F(ModelPreparation, BlockWithoutItsClosingMarkerEndsAtTheEndOfItsFile) {
  part({{.type = 2, .block = line_of(4), .closed = false}});
  prepare();
  ASSERT_EQ(model().ntube, 1);
  // Four points from index 2 end at 5: the end of the file closes the block without adding or
  // losing a point.
  EXPECT_EQ(std::get<CurveTube>(read_element(1)).last, 5);
}

TEST_F(ModelPreparation, CurvePointsAreCarriedIntoTheToolsAxisSystem) {
  const geometry::Matrix m1 = geometry::testing_support::shift(10, 0, 0);
  services::testing_support::write_text_file(
      guard.zone_path("outil1.mul"),
      {geometry::testing_support::matrix_text(m1, geometry::testing_support::inverse_of(m1))});
  // The axis system is shifted by 10 in x, so x 11 becomes 1: points go through the inverse
  // matrix.
  part({{.type = 1, .box = {10, 20, 0, 10, 0, 1}, .block = {{11, 1, 0}, {15, 5, 0}}}});
  prepare();
  ASSERT_EQ(model().ntube, 1);
  expect_point(curve_point(2), {1, 1, 0});
  // The tube box is taken from the carried points, 5 + 6 = 11. The entity's own box, carried to 0
  // to 10, would have given 16.
  EXPECT_EQ(std::get<CurveTube>(read_element(1)).xmax, 11.0f);
}

// Without a matrix file the curves are in the part frame, scaled by the
// part scale as the section profiles and the facets are.
TEST_F(ModelPreparation, WithoutAMatrixFileThePartScaleStillScalesTheCurves) {
  guard.set_units(2.0f, 0.25f);
  part({{.type = 1, .block = {{1, 1, 0}, {2, 3, 0}}}});
  prepare();
  ASSERT_EQ(model().ntube, 1);
  expect_point(curve_point(2), {2, 2, 0});
  expect_point(curve_point(3), {4, 6, 0});
}

// ---- flat contours ----

TEST_F(ModelPreparation, FlatContoursMeetingTheWindowAreCopiedIntoTheStream) {
  // The first contour fills stream positions 1 to 6: count 2, two points, count 1, one point,
  // closing 0. The dropped one takes no room, so the third starts after position 6 and ends at 9.
  const auto g = flats({{0, 5, 0, 5, 0, 1, {{{0, 0, 0}, {5, 5, 1}}, {{1, 1, 1}}}},
                        {20, 30, 0, 5, 0, 1, {{{20, 0, 0}}}},  // beyond the widened window
                        {12.5f, 14, 0, 1, 0, 1, {{{13, 0, 0}}}}});
  prepare();
  ASSERT_EQ(model().nflat, 2);
  EXPECT_EQ(model().cap, 3000000);
  EXPECT_EQ(model().stream_count, 9);
  EXPECT_EQ(read_flat_header(1).start, 0);
  EXPECT_EQ(read_flat_header(2).start, 6);
  EXPECT_EQ(read_flat_header(2).xmin, 12.5f);
  EXPECT_EQ(flat_count(1), 2);
  expect_point(flat_entry(3), {5, 5, 1});
  EXPECT_EQ(flat_count(4), 1);
  EXPECT_EQ(flat_count(6), 0);
  EXPECT_EQ(flat_count(7), 1);
  expect_point(flat_entry(8), {13, 0, 0});
  EXPECT_EQ(flat_count(9), 0);
  // Record 1 holds the total, the first contour takes records 2 to 7 and the second 8 to 10, so
  // the third starts just after record 10.
  EXPECT_EQ(g[2], 10);
}

TEST_F(ModelPreparation, FlatContoursBeyondTheStreamStayInTheirFile) {
  // After the first contour's 6 positions the second needs 3 more, which passes 8. The cap falls
  // back to 6, and from there on contours are read from the file.
  set_section_limits({.flat_headers_in_memory = 1, .flat_stream = 8});
  const auto g = flats({{0, 5, 0, 5, 0, 1, {{{0, 0, 0}, {5, 5, 1}}, {{1, 1, 1}}}},
                        {1, 2, 1, 2, 0, 1, {{{1, 2, 3}}}},
                        {1, 2, 1, 2, 0, 1, {{{4, 5, 6}, {7, 8, 9}}}}});
  prepare();
  ASSERT_EQ(model().nflat, 3);
  EXPECT_EQ(model().cap, 6);  // the second contour's start: its runs overran
  EXPECT_EQ(model().flats.size(), 1u);
  // The accessors tell a record from a stream position by comparing it with the cap. This works
  // because record 1 shifts the file by one: the first contour left out starts at record 7, above
  // the cap of 6.
  EXPECT_EQ(read_flat_header(2).start, g[1]);
  EXPECT_EQ(read_flat_header(3).start, g[2]);
  EXPECT_EQ(read_flat_header(3).zmax, 1.0f);
  EXPECT_EQ(flat_count(g[2] + 1), 2);
  expect_point(flat_entry(g[2] + 3), {7, 8, 9});
  EXPECT_EQ(flat_count(5), 1);  // still in memory
}

// A temporary directory of 300 characters and more: the model files are
// written, found and read there whole, and so are the files of the flat
// contours that do not stay in memory.
TEST_F(ModelPreparation, ATemporaryDirectoryOfAnyLengthHoldsTheModelFiles) {
  const std::string long_tmp = services::testing_support::make_long_directory(tmp("long"), 300);
  ::setenv("TSLTMPDIR", long_tmp.c_str(), 1);
  set_section_limits({.flat_headers_in_memory = 1, .flat_stream = 8});
  job(5.0f, 0.0f);
  // The offset file is written again because the preparation now looks for it in the new
  // directory.
  para(0.1f);
  const auto g = flats({{0, 5, 0, 5, 0, 1, {{{0, 0, 0}, {5, 5, 1}}, {{1, 1, 1}}}},
                        {1, 2, 1, 2, 0, 1, {{{1, 2, 3}}}},
                        {1, 2, 1, 2, 0, 1, {{{4, 5, 6}, {7, 8, 9}}}}});
  for (const char* name : {"/para.tmp", "/ftp1.tmp", "/ftp2.tmp"})
    EXPECT_TRUE(std::filesystem::exists(long_tmp + name)) << name;
  prepare();
  EXPECT_EQ(model().tool.offset, 0.1f);
  ASSERT_EQ(model().nflat, 3);
  EXPECT_EQ(read_flat_header(3).start, g[2]);
  expect_point(flat_entry(g[2] + 3), {7, 8, 9});
}

TEST_F(ModelPreparation, ModelFilesAreWrittenInTheLayoutsTheyAreReadIn) {
  using test_support::bytes_of;
  para(1.5f);
  flats({{1, 2, 3, 4, 5, 6, {{{7, 8, 9}}}}});
  // The preparation takes the second number of this line as the extra offset.
  EXPECT_EQ(file_bytes(tmp("para.tmp")), " 0.25 1.5\r\n");
  std::string header;
  for (const float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) header += bytes_of(v);
  EXPECT_EQ(file_bytes(tmp("ftp1.tmp")),
            bytes_of(std::int32_t{2}) + std::string(26, '\0') + header + bytes_of(std::int32_t{1}) + std::string(2, '\0'));
  // Each record is 12 bytes: the total 4, which is also the number of the last record, then the
  // run count, the point and the closing 0, with counts padded by zeros.
  EXPECT_EQ(file_bytes(tmp("ftp2.tmp")),
            bytes_of(std::int32_t{4}) + std::string(8, '\0') + bytes_of(std::int32_t{1}) + std::string(8, '\0') +
                bytes_of(7.0f) + bytes_of(8.0f) + bytes_of(9.0f) + bytes_of(std::int32_t{0}) + std::string(8, '\0'));
}

// ---- a model away from the window ----

TEST_F(ModelPreparation, ModelThatDoesNotMeetTheWindowLeavesEveryTableEmpty) {
  patches({{2, 2, 1, 50, 60, 50, 60}}, 4);
  flats({{50, 60, 50, 60, 0, 1, {{{55, 55, 0}}}}});
  // The first entity misses the window in x and y. The second meets it there and is dropped only
  // because its top, -6.1, is below the limit of -6.015.
  part({{.type = 1, .box = {50, 60, 50, 60, 0, 1}, .block = line_of(3, 50, 50)},
        {.type = 2, .box = {0, 10, 0, 10, -20, -6.1f}, .block = line_of(3)}});
  prepare();
  EXPECT_EQ(model().npatch, 0);
  EXPECT_EQ(model().nelem, 0);
  EXPECT_EQ(model().ntube, 0);
  EXPECT_EQ(model().nflat, 0);
  EXPECT_EQ(model().grid_loaded, 0);
  // An empty curve table counts 1, not 0, since index 1 is never used.
  EXPECT_EQ(model().curve_count, 1);
  EXPECT_EQ(model().stream_count, 0);
  // The angle table depends on the tool alone, so it is filled even when no part of the model is
  // near.
  EXPECT_FALSE(model().sin.empty());
}

// Debug mode is asked for by a file "dbug.tmp" in the current directory.
struct WorkingDirectory {
  explicit WorkingDirectory(const std::filesystem::path& to) : from(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  // Going back in the destructor restores the directory even when the scope is left early.
  ~WorkingDirectory() { std::filesystem::current_path(from); }
  std::filesystem::path from;
};

TEST_F(ModelPreparation, DebugModeListsTheCountsAndTheOpenUnits) {
  patches({{2, 2, 1, 0, 10, 0, 10}}, 4);
  flats({{0, 5, 0, 5, 0, 1, {{{0, 0, 0}}}}});
  part({{.type = 1, .block = line_of(3)}});
  const std::filesystem::path directory = tmp("debug");
  std::filesystem::create_directory(directory);
  services::testing_support::write_text_file((directory / "dbug.tmp").string(), {"1"});
  {
    WorkingDirectory here(directory);
    prepare();
  }
  EXPECT_EQ(model().debug, 1);
  const std::string shown = console.bytes();
  // The counts follow the tables' own numbering: 4 flat records (total, count, point, closing 0),
  // 4 grid points, 2 elements (one patch and one tube), and a last curve index of 4 for 3 points,
  // as they start at 2.
  for (const char* line : {"0.0 0.0 10.0 10.0\n", "\nlecture des c p 4 3000000", "\nfin lec 1 10000",
                           "\nnb de po 4 996000", "\nnb de el 2 100000", "\nnb de ce 4 2000000", "\nnb de cy 1",
                           "\n       ", "\nunit ouvert", "tsl2.tmp", "\nnunit  num  6"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in:" << shown;
  }
}

TEST_F(ModelPreparation, SecondPreparationReusesNoStaleUnits) {
  prepare();
  const int unit = model().tsl2_unit;
  prepare();
  // Files open on a free unit, so getting the same number again shows that the first preparation's
  // file was closed before the second opened its own.
  EXPECT_EQ(model().tsl2_unit, unit);
}

}  // namespace
}  // namespace levelcorners
