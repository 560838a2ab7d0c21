// The built levelchain run as a process in a scratch work zone: after the
// built levelslice and leveltrace on a hemisphere whose facet base the
// test writes, and on contour files written by the test over a flat
// plate. The finished path "$TMP/tslcon.sup" is read back line by line
// and checked against the part: it never cuts into it, and it runs round
// every waterline with the part on its right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/step_file.h"
#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tests/support/program_zone.h"
#include "tests/support/section_profiles.h"
#include "tools/examplejob/example_facets.h"
#include "tools/examplejob/example_zone.h"

namespace levelchain {
namespace {

namespace move_kind = facets::move_kind;
using chain_files::StoredPoint;
using test_support::file_exists;

const std::string stop_line = "Stop - Program terminated.";
constexpr float tool_safe_z = 40.0f;
constexpr float safe_z_lift = 5.0f;  // parameter 18
constexpr float safe_z = tool_safe_z + safe_z_lift;

struct PathPoint {
  float x, y, z;
  int kind;
  bool operator==(const PathPoint&) const = default;
};

// The hemisphere of the tests and its facet base.
constexpr double cx = 25, cy = 25, radius = 18, plane = 2, tool = 4;

// The hemisphere and the plate under it; or a plate alone, at z 0, under
// the contours that the tests write.
void write_hemisphere_base() {
  auto groups = example_job::hemisphere_facets(cx, cy, radius, plane);
  groups.push_back({example_job::flat_facet(-20, 70, -20, 70, static_cast<float>(plane))});
  ASSERT_TRUE(example_job::write_facet_base(groups));
}
void write_plate_base(float y0 = 0) {
  ASSERT_TRUE(example_job::write_facet_base({{example_job::flat_facet(-50, 1100, y0 - 50, y0 + 300, 0)}}));
}

class LevelchainRun : public test_support::ProgramZone {
 public:
  // A ball of radius 4, step 1, levels 3 apart, clearance 1, safe Z 40 + 5.
  LevelchainRun()
      : ProgramZone("levelchain", {.tool = 3, .radius = static_cast<float>(tool), .spacing = 1.0f, .gap = 0.01f,
                                   .dz = 3.0f, .safe_z = tool_safe_z, .lift = safe_z_lift}) {}


  // Contours as the test writes them: the point file from record 2 and
  // one table line each.
  struct Contour {
    std::int32_t level = 1;
    std::vector<StoredPoint> points;
  };
  void write_contours(const std::vector<Contour>& contours) {
    std::vector<chain_files::ContourEntry> table;
    std::filesystem::remove(tmp("tslcon.res"));
    services::open_unit(chain_files::contour_points_request(70, tmp("tslcon.res"), services::Disposition::new_file));
    chain_files::write_contour_header(70, 2.0f);
    std::int32_t record = 1;
    for (const Contour& c : contours) {
      const std::int32_t first = record + 1;
      for (const StoredPoint& p : c.points) chain_files::write_contour_point(70, ++record, p);
      table.push_back({first, record, c.level, 1});
    }
    services::close_unit(70);
    ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), table));
  }

  // The finished path: every line 36 characters and CR LF, "(3F10.3,I6)".
  std::vector<PathPoint> path() const {
    const std::string bytes = test_support::file_bytes(tmp("tslcon.sup"));
    std::vector<PathPoint> points;
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", at);
      EXPECT_EQ(end, at + 36) << "line at byte " << at;
      if (end != at + 36) break;
      const std::string line = bytes.substr(at, 36);
      points.push_back({std::stof(line.substr(0, 10)), std::stof(line.substr(10, 10)), std::stof(line.substr(20, 10)),
                        std::stoi(line.substr(30, 6))});
      at = end + 2;
    }
    return points;
  }

};

// The centre height of the ball over the hemisphere and the plate.
double part_height(double x, double y) {
  const double rho = std::hypot(x - cx, y - cy);
  const double reach = radius + tool;
  return rho < reach ? plane + std::sqrt(reach * reach - rho * rho) : plane + tool;
}

// Runs of consecutive cut points.
std::vector<std::vector<PathPoint>> cuts_of(const std::vector<PathPoint>& path) {
  std::vector<std::vector<PathPoint>> cuts;
  bool open = false;
  for (const PathPoint& p : path) {
    if (p.kind != move_kind::cut) {
      open = false;
      continue;
    }
    if (!open) cuts.emplace_back();
    open = true;
    cuts.back().push_back(p);
  }
  return cuts;
}

// The level numbers of the chains of the first pass, highest first.
std::string extent_line(std::int32_t high, std::int32_t low) {
  return "Max " + std::to_string(high) + " Min " + std::to_string(low) + "\n    \n";
}
const std::string cycle_lines = "\n   \ntext 38\n   \n";
const std::string cursor_up = "\x1b[2A\n";

TEST_F(LevelchainRun, HemisphereAfterSlicingAndTracing) {
  const test_support::SectionGrid grid{0.0, 1.0, 51, 0.0, 0.5, 101};
  const auto part = test_support::hemisphere_on_plane(cx, cy, radius, plane, {tool, 0});
  test_support::write_section_profile_file(tmp("usi.x"), test_support::sample_sections(part, grid, 0));
  test_support::write_section_profile_file(tmp("usi.y"), test_support::sample_sections(part, grid, 1));
  write_hemisphere_base();
  for (const char* program : {"levelslice", "leveltrace"}) ASSERT_EQ(run(program).status, 0) << program;
  std::ofstream(tmp("tslcon.tmp")) << "an earlier job's remainder";

  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  EXPECT_FALSE(file_exists(tmp("tslcon.tmp")));
  EXPECT_FALSE(file_exists(tmp("tslcon.int")));

  const auto table = chain_files::read_contour_table(tmp("tslcon.tab"));
  const auto stored = chain_files::read_contour_points(tmp("tslcon.res"));
  const auto levels = chain_files::read_level_file(tmp("level.tov"));
  ASSERT_TRUE(table && stored && levels);
  std::int32_t top = 1 << 30, bottom = 0;
  for (const auto& e : *table) top = std::min(top, e.level), bottom = std::max(bottom, e.level);
  const std::string start = "   \nContours reduced\r 10-20-30-40-50-60-70-80-90-100%\n\n";
  EXPECT_EQ(r.console.substr(0, start.size()), start) << r.console;
  const std::string end = "\r\n" + cycle_lines + extent_line(1000 - top, 1000 - bottom) + cursor_up + cursor_up;
  ASSERT_GE(r.console.size(), end.size());
  EXPECT_EQ(r.console.substr(r.console.size() - end.size()), end) << r.console;

  const auto points = path();
  ASSERT_GT(points.size(), 100u);
  // From above the first waterline down, at the end back up to safe Z.
  EXPECT_EQ(points.front().z, safe_z);
  EXPECT_EQ(points.front().kind, move_kind::clearance);
  EXPECT_EQ(points.back().z, safe_z);
  EXPECT_EQ(points.back().kind, move_kind::clearance);
  for (const PathPoint& p : points)
    EXPECT_TRUE(p.kind == move_kind::cut || p.kind == move_kind::approach || p.kind == move_kind::clearance);

  // One cut a level, highest first, on the level's waterline, and
  // clockwise: the hemisphere on the right of the tool. The first chain of
  // the pass is cut from its first point to its last, each later one from
  // the point nearest the tool round to that point again.
  const auto cuts = cuts_of(points);
  ASSERT_EQ(cuts.size(), static_cast<std::size_t>(bottom - top + 1));
  EXPECT_LE(std::hypot(cuts[0].front().x - cuts[0].back().x, cuts[0].front().y - cuts[0].back().y), 2.1);
  float previous = 1e9f;
  for (const auto& c : cuts) {
    const float z = c.front().z;
    EXPECT_LT(z, previous);
    previous = z;
    if (&c != &cuts[0]) {
      EXPECT_EQ(c.front(), c.back());
    }
    const double waterline = std::sqrt((radius + tool) * (radius + tool) - (z - plane) * (z - plane));
    double area = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      EXPECT_EQ(c[k].z, z);
      EXPECT_NEAR(std::hypot(c[k].x - cx, c[k].y - cy), waterline, 0.05) << z;
      if (k > 0) area += (c[k - 1].x - cx) * (c[k].y - cy) - (c[k].x - cx) * (c[k - 1].y - cy);
    }
    EXPECT_LT(area, 0.0) << z;
  }
  // Every traced point is cut.
  for (const auto& e : *table)
    for (std::int32_t k = e.first; k <= e.last; ++k) {
      const StoredPoint& s = stored->points[static_cast<std::size_t>(k - 2)];
      const bool cut = std::any_of(points.begin(), points.end(), [&](const PathPoint& p) {
        return p.kind == move_kind::cut && std::fabs(p.x - s.x) < 0.001 && std::fabs(p.y - s.y) < 0.001;
      });
      EXPECT_TRUE(cut) << "record " << k;
    }
  // The links never go into the part. The cut points themselves are
  // the traced ones, off the waterline by the error of the sampled
  // sections; the facets lie within 0.02 inside the sphere.
  for (std::size_t k = 1; k < points.size(); ++k) {
    const PathPoint& a = points[k - 1];
    const PathPoint& b = points[k];
    if (a.kind == move_kind::cut && b.kind == move_kind::cut) continue;
    const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.1);
    for (int j = a.kind == move_kind::cut ? 1 : 0; j <= steps - (b.kind == move_kind::cut ? 1 : 0); ++j) {
      const double t = static_cast<double>(j) / steps;
      const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y), z = a.z + t * (b.z - a.z);
      ASSERT_GE(z, part_height(x, y) - 0.03) << "between lines " << k << " and " << k + 1;
    }
  }
}

// Four points along x from x0 at y, on the plate: at the centre height of
// the ball, 4.
std::vector<StoredPoint> along_x(float x0, float y) {
  std::vector<StoredPoint> points;
  for (int k = 0; k < 4; ++k) points.push_back({x0 + static_cast<float>(k), y, static_cast<float>(tool), 0});
  return points;
}

// The step file's value is the step, also above 1: a jump of 2.5 to the
// next contour of the level is then within 1.5 steps, and the two contours
// become one cut; with the step of the job parameters, 1, two cuts and a
// link over the plate, lifted by the contact allowance 0.02.
TEST_F(LevelchainRun, TheStepFileDecidesWhichContoursFollowDirectly) {
  write_plate_base();
  write_contours({{5, along_x(0, 0)}, {5, along_x(5.5f, 0)}});
  for (const bool with_step_file : {true, false}) {
    SCOPED_TRACE(with_step_file);
    std::filesystem::remove(tmp("opt01"));
    if (with_step_file) {
      ASSERT_TRUE(chain_files::write_step_file(tmp("opt01"), 2.0f));
    }
    const auto r = run();
    ASSERT_EQ(r.status, 0) << r.console;
    const auto points = path();
    const auto cuts = cuts_of(points);
    ASSERT_EQ(cuts.size(), with_step_file ? 1u : 2u);
    if (!with_step_file) {
      const auto link = std::find(points.begin(), points.end(), cuts[0].back()) + 1;
      ASSERT_LT(link + 1, points.end());
      EXPECT_EQ(*link, (PathPoint{3, 0, 4.02f, move_kind::approach}));
      EXPECT_EQ(*(link + 1), (PathPoint{5.5f, 0, 4.02f, move_kind::approach}));
    }
  }
}

// Without a usable line the passes find no chain: nothing is cut, so the
// path holds no move at all.
TEST_F(LevelchainRun, ATableWithoutUsableLinesGivesAnEmptyPath) {
  write_plate_base();
  write_contours({{1, {{1, 1, 4, 0}, {2, 1, 4, 0}}}, {2, {{1, 1, 4, 0}}}});
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  ASSERT_TRUE(test_support::file_exists(tmp("tslcon.sup")));
  EXPECT_EQ(test_support::file_bytes(tmp("tslcon.sup")), "");
  EXPECT_NE(r.console.find(cycle_lines + extent_line(0, 0) + cursor_up + cursor_up), std::string::npos)
      << r.console;
}

// Only the first three values of a table line are read: a line without
// its direction column, or with something else there, still gives its
// contour.
TEST_F(LevelchainRun, TheDirectionColumnOfTheTableIsNotRead) {
  write_plate_base();
  write_contours({{5, along_x(0, 0)}, {5, along_x(0, 20)}});
  std::ofstream(tmp("tslcon.tab"), std::ios::binary) << " 2 5 5\r\n 6 9 5 x\r\n";
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(cuts_of(path()).size(), 2u);
}

// More chains than the tables of a cycle take: the first cycle cuts 4999
// of them, the second the last one, and its lines follow the first
// cycle's in the finished path, also where a y fills all ten columns of
// its line.
TEST_F(LevelchainRun, ChainsBeyondTheTablesAreCutInASecondCycle) {
  for (const float y0 : {0.0f, 100000.0f}) {
    SCOPED_TRACE(y0);
    write_plate_base(y0);
    std::vector<Contour> contours;
    for (int level = 1; level <= 100; ++level)
      for (int k = 0; k < 50; ++k) contours.push_back({level, along_x(10.0f * level, y0 + 5.0f * k)});
    write_contours(contours);
    const auto r = run();

    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(marker_kept());
    const auto points = path();
    const auto cuts = cuts_of(points);
    ASSERT_EQ(cuts.size(), 5000u);
    // Each open chain is cut from its entry, which stands twice.
    for (const auto& c : cuts) EXPECT_EQ(c.size(), 5u);
    // Each cycle ends at safe Z; the second begins there.
    std::size_t ends = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      if (points[k].kind == move_kind::clearance && points[k].z == safe_z && points[k + 1].z == safe_z) ++ends;
    EXPECT_EQ(ends, 1u);
    // The last chain of the ordering, of level 100 at y0 and taken from
    // its end, alone in the second cycle.
    EXPECT_EQ(cuts.back()[1], (PathPoint{1003, y0, static_cast<float>(tool), move_kind::cut}));
    EXPECT_EQ(cuts.back()[4], (PathPoint{1000, y0, static_cast<float>(tool), move_kind::cut}));
    const std::size_t second = r.console.find(cycle_lines + extent_line(900, 900));
    EXPECT_NE(second, std::string::npos) << r.console;
    EXPECT_NE(r.console.find(cycle_lines + extent_line(999, 900) + "   \n"), std::string::npos) << r.console;
    EXPECT_TRUE(file_exists(tmp("tslcon.int")));
  }
}

// However many contours the table holds, each is cut once, cycle after
// cycle.
TEST_F(LevelchainRun, MoreThan20000ContoursAreAllCut) {
  write_plate_base();
  std::vector<Contour> contours;
  for (int level = 1; level <= 201; ++level)
    for (int k = 0; k < 100; ++k) contours.push_back({level, along_x(5.0f * level, 2.5f * k)});
  write_contours(contours);
  const auto r = run();

  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  const auto cuts = cuts_of(path());
  ASSERT_EQ(cuts.size(), contours.size());
  for (const auto& c : cuts) EXPECT_EQ(c.size(), 5u);
}

TEST_F(LevelchainRun, MissingOrBadInputStopsWithItsMessage) {
  const struct {
    const char* name;
    std::function<void(LevelchainRun&)> spoil;
    std::string message;
  } cases[] = {
      {"no contour table", [](LevelchainRun& t) { std::filesystem::remove(t.tmp("tslcon.tab")); },
       "File tslcon.tab not found ?"},
      {"no contour points", [](LevelchainRun& t) { std::filesystem::remove(t.tmp("tslcon.res")); },
       "File tslcon.res not found ?"},
      {"parameter 1 is 0",
       [](LevelchainRun& t) {
         example_job::JobSettings job = t.job_;
         job.parameter_1 = 0.0f;
         example_job::write_job_parameters(t.paths_, job);
       },
       "levelchain rdata(1)=0"},
      {"no safe Z of the tool", [](LevelchainRun& t) { std::filesystem::remove(t.paths_.zone + "/outil3.zma"); },
       "iconf != 1 in lizsecu"},
      {"no facet base", [](LevelchainRun& t) { std::filesystem::remove(t.paths_.zone + "/base.dim"); },
       "PROBLEME AVEC inibase"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tmp("erreur.tmp"));
    example_job::write_job_parameters(paths_, job_);
    example_job::write_safe_z_file(paths_, job_.tool, job_.safe_z);
    write_plate_base();
    write_contours({{1, along_x(0, 0)}});
    std::ofstream(tmp("tslcon.sup")) << "an earlier job's path";
    c.spoil(*this);
    const auto r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find(c.message + "\n" + stop_line), std::string::npos) << r.console;
    EXPECT_NE(test_support::file_bytes(tmp("tslerror.prg")).find(c.message), std::string::npos);
    EXPECT_FALSE(file_exists(tmp("tslcon.sup")));
  }
}

// A table line beyond the end of the point file is a read failure of the
// file layer, which names the file.
TEST_F(LevelchainRun, AContourBeyondThePointFileIsAReadFailure) {
  write_plate_base();
  write_contours({{1, along_x(0, 0)}});
  ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), {{2, 9, 1, 1}}));
  std::ofstream(tmp("tslcon.sup")) << "an earlier job's path";
  const auto r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(marker_kept());
  EXPECT_NE(r.console.find("tslcon.res"), std::string::npos) << r.console;
  EXPECT_FALSE(file_exists(tmp("tslcon.sup")));
}

}  // namespace
}  // namespace levelchain
