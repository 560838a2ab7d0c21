// The built levelcorners run as a process in a scratch work zone: after
// the built levelslice, leveltrace and levelorder on a square pocket,
// whose tool-centre walls the test gives as flat contours, and on
// path record files written by the test. The treated contour file, the
// 3-D corner files, the console and the stops are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/window_file.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/levelcorners/model_files.h"
#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tests/support/section_profiles.h"
#include "tools/examplejob/example_zone.h"

namespace levelcorners {
namespace {

using chain_files::PathRecord;
using chain_files::XyzRecord;
using test_support::file_exists;

const std::string stop_line = "Stop - Program terminated.";
constexpr int unit = 40;

// A square pocket [10.7, 30.3] by [10.7, 30.3], 10 deep, under a ball of
// radius 0.2: the tool centre runs along walls 0.2 inside it, whose sharp
// corners fall between the sections at whole x and y.
constexpr float wall_low = 10.9f, wall_high = 30.1f;
const std::pair<float, float> wall_corners[] = {
    {wall_low, wall_low}, {wall_high, wall_low}, {wall_high, wall_high}, {wall_low, wall_high}};

double to_nearest_corner(float x, float y) {
  double best = 1e9;
  for (const auto& [cx, cy] : wall_corners) best = std::min(best, std::hypot(double{x} - cx, double{y} - cy));
  return best;
}

double from_walls(float x, float y) {
  return std::min({std::fabs(x - wall_low), std::fabs(x - wall_high), std::fabs(y - wall_low),
                   std::fabs(y - wall_high)});
}

// The contours of a treated contour file, each between its header and
// trailer; ended tells that the end record came last.
struct Treated {
  std::vector<std::vector<PathRecord>> contours;
  std::optional<PathRecord> end;
};

Treated read_treated(const std::string& path) {
  Treated t;
  services::open_unit({.unit = unit, .name = path, .disposition = services::Disposition::old_file,
                       .form = services::Form::unformatted});
  bool inside = false;
  PathRecord r;
  while (chain_files::read_path_record(unit, r) == services::IoStatus::ok) {
    EXPECT_FALSE(t.end.has_value()) << "a record after the end record";
    if (r.kind == -1001) {
      EXPECT_FALSE(inside);
      t.end = r;
    } else if (r.kind == 999) {
      EXPECT_EQ(r, chain_files::piece_header());
      if (!inside) t.contours.emplace_back();
      inside = !inside;
    } else {
      EXPECT_TRUE(inside);
      EXPECT_EQ(r.kind, -1003);
      EXPECT_EQ(r.attribute, 1);
      if (inside) t.contours.back().push_back(r);
    }
  }
  services::close_unit(unit);
  return t;
}

// The count of the console's closing line " nn <count>".
int corners_shown(const std::string& console) {
  const std::size_t at = console.rfind("\nnn ");
  if (at == std::string::npos) return -1;
  return std::stoi(console.substr(at + 4));
}

class LevelcornersRun : public testing::Test {
 protected:
  LevelcornersRun() : paths_(zone_.root()) {
    example_job::use_zone_environment(paths_);
    example_job::write_installation(paths_);
    example_job::write_safe_z_file(paths_, job_.tool, job_.safe_z);
    example_job::write_job_parameters(paths_, job_);
  }
  void TearDown() override { services::reset_units(); }

  // The installation's CFG directory, where the no-corner marker would lie.
  std::string cfg() const { return paths_.cfg; }
  std::string tmp(const std::string& name) const { return paths_.tmp + "/" + name; }
  bool marker_kept() const { return file_exists(tmp("erreur.tmp")); }
  test_support::ProgramRun run(const char* program = "levelcorners") {
    return test_support::run_program_in(zone_, std::string("programs/") + program + "/" + program);
  }

  // The section profiles of the pocket and the chain up to levelorder.
  void slice_trace_order() {
    // The centre of the ball sits on the floor wherever it clears the
    // walls, else on the top.
    const test_support::CentreHeight part = [](double x, double y) -> std::optional<double> {
      const bool clear = x >= wall_low && x <= wall_high && y >= wall_low && y <= wall_high;
      return clear ? 0.2 : 10.2;
    };
    const test_support::SectionGrid grid{0.0, 1.0, 41, 0.0, 0.01, 4001};
    test_support::write_section_profile_file(tmp("usi.x"), test_support::sample_sections(part, grid, 0));
    test_support::write_section_profile_file(tmp("usi.y"), test_support::sample_sections(part, grid, 1));
    for (const char* program : {"levelslice", "leveltrace", "levelorder"}) {
      const auto r = run(program);
      ASSERT_EQ(r.status, 0) << program << r.console;
    }
  }

  // The model files: no extra offset, no grid patch, and the four walls of
  // the tool-centre surface as flat contour runs from z -50 to 50.
  static void write_model() {
    write_extra_offset(0.0f, 0.0f);
    FlatContour walls{.xmin = 0, .xmax = 40, .ymin = 0, .ymax = 40, .zmin = -50, .zmax = 50, .runs = {}};
    for (std::size_t k = 0; k < 4; ++k) {
      const auto [ax, ay] = wall_corners[k];
      const auto [bx, by] = wall_corners[(k + 1) % 4];
      walls.runs.push_back({{ax, ay, -50}, {ax, ay, 50}, {bx, by, 50}, {bx, by, -50}});
    }
    write_flat_contours({walls});
  }

  void write_pieces(const std::vector<std::vector<PathRecord>>& pieces) {
    ASSERT_TRUE(chain_files::write_contour_path(tmp("tslcon.sup"), pieces));
    chain_files::ContourWindow w;
    for (const auto& piece : pieces)
      for (const PathRecord& r : piece) w.include(r.x, r.y);
    w.pieces = static_cast<int>(pieces.size());
    ASSERT_TRUE(chain_files::write_window_file(tmp("tslcon.dim"), w));
  }

  Treated treated() const { return read_treated(tmp("tslcon.inf")); }

  std::vector<XyzRecord> xyz(const char* name) const {
    std::vector<XyzRecord> records;
    services::open_unit({.unit = unit, .name = tmp(name), .disposition = services::Disposition::old_file,
                         .form = services::Form::unformatted});
    XyzRecord r;
    while (chain_files::read_xyz(unit, r) == services::IoStatus::ok) records.push_back(r);
    services::close_unit(unit);
    return records;
  }

  std::set<float> level_zs() const {
    const auto levels = chain_files::read_level_file(tmp("level.tov"));
    EXPECT_TRUE(levels.has_value());
    std::set<float> zs;
    for (const auto& l : levels.value_or(std::vector<chain_files::Level>{})) zs.insert(l.z);
    return zs;
  }

  test_support::WorkZone zone_;
  example_job::ZonePaths paths_;
  example_job::JobSettings job_{.tool = 3, .radius = 0.2f, .spacing = 1.0f, .gap = 0.01f, .dz = 3.0f,
                                .operation = 601, .safe_z = 30.0f};
};

// A square of side 20 from (5, 5), each corner cut 0.5 from it.
std::vector<PathRecord> cut_square(float z) {
  std::vector<PathRecord> piece;
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{15, 5}, {24.5f, 5}, {25, 5.5f}, {25, 24.5f},
                                                                 {24.5f, 25}, {5.5f, 25}, {5, 24.5f}, {5, 5.5f},
                                                                 {5.5f, 5}, {15, 5}})
    piece.push_back(chain_files::path_point(x, y, z, 1));
  return piece;
}

TEST_F(LevelcornersRun, PocketCornersCutByTheSectionsAreRebuilt) {
  ASSERT_NO_FATAL_FAILURE(slice_trace_order());
  write_model();
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  const std::string start = "       \nCorner treatment of the contours" + std::string(70 - 32, ' ') + "\n       ";
  EXPECT_EQ(r.console.substr(0, start.size()), start) << r.console;

  const auto input = chain_files::read_contour_path(tmp("tslcon.sup"));
  ASSERT_TRUE(input.has_value());
  ASSERT_FALSE(input->pieces.empty());
  // The traced contours cut the corners.
  for (const auto& piece : input->pieces) {
    double nearest = 1e9;
    for (const PathRecord& q : piece) nearest = std::min(nearest, to_nearest_corner(q.x, q.y));
    EXPECT_GT(nearest, 0.09);
  }

  const Treated t = treated();
  ASSERT_TRUE(t.end.has_value());
  EXPECT_EQ(*t.end, (PathRecord{99999, 99999, 99999, -1001, 1}));
  ASSERT_EQ(t.contours.size(), input->pieces.size());
  const std::set<float> zs = level_zs();
  for (std::size_t k = 0; k < t.contours.size(); ++k) {
    SCOPED_TRACE(k);
    const auto& contour = t.contours[k];
    ASSERT_FALSE(contour.empty());
    EXPECT_EQ(contour.front().z, input->pieces[k].front().z);
    EXPECT_TRUE(zs.count(contour.front().z));
    EXPECT_EQ(contour.front(), contour.back());
    for (const PathRecord& q : contour) {
      EXPECT_EQ(q.z, contour.front().z);
      EXPECT_LT(from_walls(q.x, q.y), 0.02) << q.x << ", " << q.y;
    }
    for (const auto& [cx, cy] : wall_corners) {
      double nearest = 1e9;
      for (const PathRecord& q : contour) nearest = std::min(nearest, std::hypot(double{q.x} - cx, double{q.y} - cy));
      EXPECT_LT(nearest, 0.02) << cx << ", " << cy;
    }
  }
  EXPECT_EQ(corners_shown(r.console), 4 * static_cast<int>(t.contours.size())) << r.console;
}

TEST_F(LevelcornersRun, ThreeDimensionalContoursGiveCornerBlocks) {
  std::ofstream(tmp("con3d.tmp")) << "";
  ASSERT_NO_FATAL_FAILURE(slice_trace_order());
  write_model();
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());

  const auto input = chain_files::read_contour_path(tmp("tslcon.sup"));
  ASSERT_TRUE(input.has_value());
  const std::size_t levels = input->pieces.size();
  ASSERT_GT(levels, 0u);
  EXPECT_EQ(corners_shown(r.console), 4 * static_cast<int>(levels));

  // One block per corner and level, each between separators.
  const std::vector<XyzRecord> zone = xyz("zone.res");
  ASSERT_FALSE(zone.empty());
  EXPECT_TRUE(zone.front().is_separator());
  EXPECT_TRUE(zone.back().is_separator());
  std::size_t blocks = 0;
  for (std::size_t k = 0; k + 1 < zone.size(); ++k) {
    if (zone[k].is_separator()) {
      ++blocks;
      continue;
    }
    EXPECT_LT(to_nearest_corner(zone[k].x, zone[k].y), 1.5);
    EXPECT_LT(from_walls(zone[k].x, zone[k].y), 0.02);
  }
  EXPECT_EQ(blocks, 4 * levels);

  // Each block is a corner of the walls.
  const std::vector<XyzRecord> corners = xyz("corner.res");
  std::set<std::pair<float, int>> found;
  for (const XyzRecord& c : corners) {
    ASSERT_LT(to_nearest_corner(c.x, c.y), 0.02) << c.x << ", " << c.y;
    for (int k = 0; k < 4; ++k)
      if (std::hypot(c.x - wall_corners[k].first, c.y - wall_corners[k].second) < 0.02) found.insert({c.z, k});
  }
  EXPECT_EQ(found.size(), 4 * levels);
  EXPECT_TRUE(file_exists(tmp("t4.res")));
  EXPECT_FALSE(file_exists(tmp("tslcon.inf")));
}

TEST_F(LevelcornersRun, PathRecordFileOfTheEndRecordAloneGivesTheEndRecordAlone) {
  job_.gap = 0.1f;  // no corner search: no model needed
  example_job::write_job_parameters(paths_, job_);
  write_pieces({});
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(corners_shown(r.console), 0) << r.console;
  const Treated t = treated();
  EXPECT_TRUE(t.contours.empty());
  ASSERT_TRUE(t.end.has_value());
  EXPECT_EQ(t.end->attribute, 1);
}

TEST_F(LevelcornersRun, NoCornerMarkerLeavesTheCornersCut) {
  std::ofstream(cfg() + "/zcor.not") << "";
  std::ofstream(tmp("con3d.tmp")) << "";  // not heeded under the marker
  write_pieces({cut_square(7.0f)});
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.substr(0, 16), "zcor.not found !") << r.console;
  EXPECT_EQ(corners_shown(r.console), 0);
  const Treated t = treated();
  ASSERT_EQ(t.contours.size(), 1u);
  // The square's points as they were: its eight cut corners and the start twice.
  const std::vector<PathRecord> square = cut_square(7.0f);
  EXPECT_EQ(t.contours[0], square);
  EXPECT_FALSE(file_exists(tmp("zone.res")));
}

TEST_F(LevelcornersRun, FineSectionsIn3DModeGiveOnlyTheSharpVertices) {
  // A ball of 0.2 without the corner operation: no corner search, so no
  // regrouping and no corner file; the sharp vertices still go out.
  job_.operation = 0;
  example_job::write_job_parameters(paths_, job_);
  std::ofstream(tmp("opt01"), std::ios::binary) << " 1.0 0.05 0 0\r\n";
  std::ofstream(tmp("con3d.tmp")) << "";
  std::vector<PathRecord> square;
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{15, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}, {15, 5}})
    square.push_back(chain_files::path_point(x, y, 7.0f, 1));
  write_pieces({square});
  std::ofstream(tmp("corner.res")) << "an earlier job's";
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(xyz("zone.res").empty());
  // The vertices of the chamfers cut at the square's corners.
  EXPECT_EQ(xyz("t4.res"), (std::vector<XyzRecord>{{24.5f, 5, 7}, {25, 5.5f, 7}, {25, 24.5f, 7}, {24.5f, 25, 7},
                                                   {5.5f, 25, 7}, {5, 24.5f, 7}, {5, 5.5f, 7}, {5.5f, 5, 7}}));
  EXPECT_FALSE(file_exists(tmp("corner.res")));
  EXPECT_FALSE(file_exists(tmp("tslcon.inf")));
}

TEST_F(LevelcornersRun, MissingInputStopsWithItsMessage) {
  const struct {
    const char* name;
    std::function<void(const std::string& dir)> spoil;
    std::string message;
  } cases[] = {
      {"no path record file", [](const std::string& dir) { std::filesystem::remove(dir + "/tslcon.sup"); },
       "File tslcon.sup not found !"},
      {"no window file", [](const std::string& dir) { std::filesystem::remove(dir + "/tslcon.dim"); },
       "File tslcon.dim not found !"},
      {"no extra offset file", [](const std::string& dir) { std::filesystem::remove(dir + "/para.tmp"); },
       "para.tmp : no thing to  do"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tmp("erreur.tmp"));
    write_model();
    write_pieces({cut_square(7.0f)});
    ASSERT_TRUE(chain_files::write_contour_path(tmp("tslcon.inf"), {}));  // an earlier job's
    c.spoil(paths_.tmp);
    const auto r = run();
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(stop_line), std::string::npos) << r.console;
    EXPECT_NE(test_support::file_bytes(tmp("tslerror.prg")).find(c.message), std::string::npos);
    EXPECT_FALSE(file_exists(tmp("tslcon.inf")));
  }
}

// A broken record of either input is a run-time error naming the file,
// not a shorter result.
TEST_F(LevelcornersRun, BrokenInputRecordIsARunTimeError) {
  job_.gap = 0.1f;  // no corner search: no model needed
  example_job::write_job_parameters(paths_, job_);
  const struct {
    const char* name;
    const char* file;
    std::function<void(std::string& bytes)> spoil;
  } cases[] = {
      // The first record of the path record file ends with a wrong length.
      {"path record", "tslcon.sup", [](std::string& bytes) { bytes[1 + 1 + 18] = 17; }},
      // The window record holds no piece count.
      {"window", "tslcon.dim", [](std::string& bytes) { bytes = std::string{75, 16} + std::string(16, '\0') + std::string{16, char(130)}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tmp("erreur.tmp"));
    write_pieces({cut_square(7.0f)});
    std::string bytes = test_support::file_bytes(tmp(c.file));
    c.spoil(bytes);
    std::ofstream(tmp(c.file), std::ios::binary) << bytes;
    const auto r = run();
    EXPECT_EQ(r.status, 2) << r.console;
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find("Run-time error: read"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(c.file), std::string::npos) << r.console;
  }
}

// The example of the README: the built examplejob makes its work zone and
// the chain runs on it up to levelcorners, whose model section inputs the
// example job writes as the application would.
TEST(ExampleJob, ChainRunsThroughTheCornerTreatment) {
  test_support::WorkZone zone;
  const example_job::ZonePaths paths(zone.root());
  const auto made = test_support::run_program_in(zone, "tools/examplejob/examplejob", {zone.root()});
  ASSERT_EQ(made.status, 0) << made.console;
  EXPECT_EQ(made.console, example_job::environment_lines(paths));
  std::string console;
  for (const char* program : {"levelslice", "leveltrace", "levelorder", "levelcorners"}) {
    const auto r = test_support::run_program_in(zone, std::string("programs/") + program + "/" + program);
    ASSERT_EQ(r.status, 0) << program << "\n" << r.console;
    EXPECT_FALSE(file_exists(paths.tmp + "/erreur.tmp")) << program;
    console = r.console;
  }
  EXPECT_EQ(console.find("Undefined path"), std::string::npos) << console;
  EXPECT_GE(corners_shown(console), 0) << console;

  // Every piece comes back treated at its level, on the circle in which
  // the level cuts the sphere of the ball's centres (radius 35 about the
  // hemisphere's centre); the traced contours keep within 0.075 of it
  // where the sphere meets the plate.
  const auto input = chain_files::read_contour_path(paths.tmp + "/tslcon.sup");
  ASSERT_TRUE(input.has_value());
  ASSERT_FALSE(input->pieces.empty());
  const Treated t = read_treated(paths.tmp + "/tslcon.inf");
  ASSERT_TRUE(t.end.has_value());
  EXPECT_EQ(*t.end, (PathRecord{99999, 99999, 99999, -1001, 1}));
  ASSERT_EQ(t.contours.size(), input->pieces.size());
  for (std::size_t k = 0; k < t.contours.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_FALSE(t.contours[k].empty());
    const float z = input->pieces[k].front().z;
    const double circle = std::sqrt(35.0 * 35.0 - double{z} * z);
    for (const PathRecord& q : t.contours[k]) {
      EXPECT_EQ(q.z, z);
      EXPECT_NEAR(std::hypot(q.x - 50.0, q.y - 50.0), circle, 0.08) << q.x << ", " << q.y;
    }
  }
}

}  // namespace
}  // namespace levelcorners
