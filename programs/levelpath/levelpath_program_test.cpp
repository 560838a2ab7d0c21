// The built levelpath run as a process in a scratch work zone: after the
// built levelslice and leveltrace on a hemisphere whose facet base the
// test writes, and on contour files written by the test over a plate. The
// finished path "$TMP/tslcon.sup" is read back line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "facets/move_kind.h"
#include "programs/chain_files/chain_units.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/step_file.h"
#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tests/support/program_zone.h"
#include "tests/support/result_lines.h"
#include "tests/support/section_profiles.h"
#include "tests/support/traced_contours.h"
#include "tools/examplejob/example_facets.h"
#include "tools/examplejob/example_zone.h"

namespace levelpath {
namespace {

namespace move_kind = facets::move_kind;
using chain_files::StoredPoint;
using test_support::file_exists;
using test_support::ResultPoint;

constexpr float tool_safe_z = 40.0f;
constexpr float safe_z_lift = 5.0f;  // parameter 18
constexpr float safe_z = tool_safe_z + safe_z_lift;
constexpr double cx = 25, cy = 25, radius = 18, plane = 2, tool = 4;
// The header line: the tip radius and three zeros.
const std::string header = "      4.00         0         0     0";

class LevelpathRun : public test_support::ProgramZone {
 public:
  // A ball of radius 4, step 1, levels 3 apart, clearance 1, safe Z 40 + 5.
  LevelpathRun()
      : ProgramZone("levelpath", {.tool = 3, .radius = static_cast<float>(tool), .spacing = 1.0f, .gap = 0.01f,
                                  .dz = 3.0f, .safe_z = tool_safe_z, .lift = safe_z_lift}) {}

  test_support::ResultLines result() const {
    const auto lines = test_support::read_result_lines(tmp("tslcon.sup"));
    EXPECT_TRUE(lines.has_value());
    return lines.value_or(test_support::ResultLines{});
  }

  // A plate 50 beyond the box (0, y0) .. (x1, y0 + y1).
  void write_plate_base(float x1 = 100, float y1 = 100, float y0 = 0) {
    ASSERT_TRUE(example_job::write_facet_base({{example_job::flat_facet(-50, x1 + 50, y0 - 50, y0 + y1 + 50, 0)}}));
  }
  // Contours of level 1 on the plate at the ball's centre height, with the
  // level file and a step file of 1.
  void write_plate_contours(const std::vector<test_support::TracedContour>& contours) {
    ASSERT_TRUE(test_support::write_traced_contours(paths_.tmp, contours));
    ASSERT_TRUE(chain_files::write_level_file(tmp("level.tov"), {{1, static_cast<float>(tool)}}));
    ASSERT_TRUE(chain_files::write_step_file(tmp("opt01"), 1.0f));
  }

};

// Points along x from x0 at y, a steep zigzag that no reduction thins.
std::vector<StoredPoint> zigzag(float x0, float y, int count) {
  std::vector<StoredPoint> points;
  for (int k = 0; k < count; ++k)
    points.push_back({x0 + 0.5f * static_cast<float>(k), y + (k % 2 == 0 ? 0.0f : 0.25f), static_cast<float>(tool), 1});
  return points;
}

std::string console_text(const example_job::ZonePaths& paths, int n) {
  std::ifstream in(paths.home + "/texts/textg." + example_job::language);
  std::string line;
  for (int k = 0; k < n && std::getline(in, line); ++k) {
  }
  line = line.substr(0, std::min<std::size_t>(line.size(), 70));
  return line.substr(0, line.find_last_not_of(" \r") + 1);
}

TEST_F(LevelpathRun, HemisphereAfterSlicingAndTracing) {
  const test_support::SectionGrid grid{0.0, 1.0, 51, 0.0, 0.5, 101};
  const auto part = test_support::hemisphere_on_plane(cx, cy, radius, plane, {tool, 0});
  test_support::write_section_profile_file(tmp("usi.x"), test_support::sample_sections(part, grid, 0));
  test_support::write_section_profile_file(tmp("usi.y"), test_support::sample_sections(part, grid, 1));
  auto groups = example_job::hemisphere_facets(cx, cy, radius, plane);
  groups.push_back({example_job::flat_facet(-20, 70, -20, 70, static_cast<float>(plane))});
  ASSERT_TRUE(example_job::write_facet_base(groups));
  for (const char* program : {"levelslice", "leveltrace"}) ASSERT_EQ(run(program).status, 0) << program;

  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  const std::string start = "   \n" + console_text(paths_, 166) + "\n   \n";
  EXPECT_EQ(r.console.substr(0, start.size()), start) << r.console;
  EXPECT_NE(r.console.find("\n   \n" + console_text(paths_, 38) + "\n   \nZmax ="), std::string::npos) << r.console;
  EXPECT_FALSE(file_exists(tmp("tslcon.int")));
  EXPECT_TRUE(file_exists(tmp("zplat.tmp")));

  const auto lines = result();
  EXPECT_EQ(lines.header, header);
  ASSERT_GT(lines.points.size(), 50u);
  EXPECT_EQ(lines.points.front().kind, move_kind::clearance);
  EXPECT_EQ(lines.points.front().z, safe_z);
  EXPECT_EQ(lines.points.back().kind, move_kind::clearance);
  EXPECT_EQ(lines.points.back().z, safe_z);
  // Every cut runs at a level of the level file, but for the exits, which
  // rise from the chain just cut; more than one level is cut.
  const auto levels = chain_files::read_level_file(tmp("level.tov"));
  ASSERT_TRUE(levels.has_value());
  std::set<float> cut_levels;
  const ResultPoint* previous = nullptr;
  for (const ResultPoint& p : lines.points) {
    EXPECT_TRUE(p.kind == move_kind::cut || p.kind == move_kind::approach || p.kind == move_kind::clearance);
    const ResultPoint* before = previous;
    previous = &p;
    if (p.kind != move_kind::cut) continue;
    const bool on_level = std::any_of(levels->begin(), levels->end(),
                                      [&](const chain_files::Level& l) { return std::fabs(l.z - p.z) < 0.0006f; });
    const bool exit = before && before->kind == move_kind::cut && p.z > before->z;
    EXPECT_TRUE(on_level || exit) << p.z;
    if (on_level) cut_levels.insert(p.z);
  }
  EXPECT_GT(cut_levels.size(), 3u);
}

// The segments the path cuts at the level, each from two consecutive
// points of it there (the first also by the approach onto it), in both
// directions, by their ends to the thousandth.
class CutSegments {
 public:
  explicit CutSegments(const std::vector<ResultPoint>& path) {
    for (std::size_t k = 1; k < path.size(); ++k) {
      const ResultPoint &p = path[k - 1], &q = path[k];
      if (q.kind != move_kind::cut || (p.kind != move_kind::cut && p.kind != move_kind::approach)) continue;
      if (p.z != static_cast<float>(tool) || q.z != static_cast<float>(tool)) continue;
      cut_.insert({end(p.x, p.y), end(q.x, q.y)});
      cut_.insert({end(q.x, q.y), end(p.x, p.y)});
    }
  }
  bool holds(const StoredPoint& a, const StoredPoint& b) const {
    return cut_.count({end(a.x, a.y), end(b.x, b.y)}) != 0;
  }

 private:
  using End = std::pair<long, long>;
  static End end(float x, float y) { return {std::lround(x * 1000.0), std::lround(y * 1000.0)}; }
  std::set<std::pair<End, End>> cut_;
};

std::optional<chain_files::PathRecord> first_point_record(const std::string& path) {
  const chain_files::OpenUnit file(chain_files::reading(path, services::Form::unformatted));
  chain_files::PathRecord r;
  while (file.open() && chain_files::read_path_record(file.unit(), r) == services::IoStatus::ok)
    if (r.kind == move_kind::cut) return r;
  return std::nullopt;
}

// More points than the tables of a cycle take: the second cycle takes
// what the first leaves, and its lines follow the first cycle's under the
// one header. Six contours of direction code 1 are written from their last
// point, in pieces: the first cycle stops at the end of one. One long
// contour of another code is written from its first point, in one chain,
// which the first cycle cuts at its last point loaded: the second goes on
// from that point, at coordinates that fill all ten columns of their lines.
TEST_F(LevelpathRun, PointsBeyondTheTablesAreCutInASecondCycle) {
  const struct {
    const char* name;
    int contours, count;
    float y0;
    std::int32_t direction;
    bool chain_cut;
  } cases[] = {{"pieces near the origin", 6, 35001, 0.0f, 1, false},
               {"one chain at a y of ten characters", 1, 210001, 100000.0f, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float length = 0.5f * static_cast<float>(c.count - 1);
    write_plate_base(length + 100, 60, c.y0);
    std::vector<test_support::TracedContour> contours;
    for (int k = 0; k < c.contours; ++k)
      contours.push_back({1, zigzag(0, c.y0 + 10.0f * static_cast<float>(k), c.count), c.direction});
    // Shallow stretches 20 long, every 1000 along the chain, split it into
    // steep pieces for the passes after the first.
    if (c.chain_cut)
      for (std::size_t k = 1000; k < contours[0].points.size(); k += 2000)
        for (std::size_t j = k; j < k + 40; ++j) contours[0].points[j].attribute = 0;
    write_plate_contours(contours);
    const auto r = run();
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(marker_kept());
    EXPECT_TRUE(file_exists(tmp("tslcon.int")));
    EXPECT_TRUE(file_exists(tmp("tslcon.tmp")));
    const std::string cycle = "\n   \n" + console_text(paths_, 38) + "\n   \n";
    const std::size_t first = r.console.find(cycle);
    ASSERT_NE(first, std::string::npos) << r.console;
    EXPECT_NE(r.console.find(cycle, first + cycle.size()), std::string::npos) << r.console;

    const auto lines = result();
    EXPECT_EQ(lines.header, header);
    const CutSegments cut(lines.points);
    // Each contour's two ends are machined at the level (the start of a
    // chain by the approach onto it): the far end of the last one only in
    // the second cycle.
    for (const auto& contour : contours)
      for (const StoredPoint* end : {&contour.points.front(), &contour.points.back()}) {
        const bool machined = std::any_of(lines.points.begin(), lines.points.end(), [&](const ResultPoint& p) {
          return (p.kind == move_kind::cut || p.kind == move_kind::approach) && std::fabs(p.x - end->x) < 0.001f &&
                 std::fabs(p.y - end->y) < 0.001f && p.z == static_cast<float>(tool);
        });
        EXPECT_TRUE(machined) << end->x << " " << end->y;
      }
    EXPECT_EQ(std::count(lines.points.begin(), lines.points.end(), lines.points.back()), 1);
    if (!c.chain_cut) continue;
    // Where the second cycle starts, both segments are cut: into that
    // point by the first cycle, out of it by the second.
    const std::optional<chain_files::PathRecord> split = first_point_record(tmp("tslcon.tmp"));
    ASSERT_TRUE(split.has_value());
    bool found = false;
    for (const auto& contour : contours)
      for (std::size_t k = 1; k + 1 < contour.points.size(); ++k) {
        const StoredPoint& p = contour.points[k];
        if (std::fabs(p.x - split->x) >= 0.001f || std::fabs(p.y - split->y) >= 0.001f) continue;
        found = true;
        EXPECT_TRUE(cut.holds(contour.points[k - 1], p)) << p.x << " " << p.y;
        EXPECT_TRUE(cut.holds(p, contour.points[k + 1])) << p.x << " " << p.y;
      }
    EXPECT_TRUE(found) << split->x << " " << split->y;
  }
}

TEST_F(LevelpathRun, MissingOrBadInputStopsWithItsMessage) {
  const struct {
    const char* name;
    std::function<void(LevelpathRun&)> spoil;
    std::string message;
  } cases[] = {
      {"no contour table", [](LevelpathRun& t) { std::filesystem::remove(t.tmp("tslcon.tab")); }, "tslcon.tab ?"},
      {"no level file", [](LevelpathRun& t) { std::filesystem::remove(t.tmp("level.tov")); }, "level.tov not found !"},
      {"only contours of one point",
       [](LevelpathRun& t) {
         ASSERT_TRUE(test_support::write_traced_contours(t.paths_.tmp, {{1, {{1, 1, 4, 1}}}, {1, {{5, 5, 4, 1}}}}));
       },
       "File record nul"},
      {"no safe Z of the tool", [](LevelpathRun& t) { std::filesystem::remove(t.paths_.zone + "/outil3.zma"); },
       "iconf != 1"},
      {"no facet base", [](LevelpathRun& t) { std::filesystem::remove(t.paths_.zone + "/base.dim"); },
       "PROBLEME AVEC inibase"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tmp("erreur.tmp"));
    example_job::write_safe_z_file(paths_, job_.tool, job_.safe_z);
    write_plate_base();
    write_plate_contours({{1, zigzag(0, 0, 10)}});
    std::ofstream(tmp("tslcon.sup")) << "an earlier job's path";
    c.spoil(*this);
    test_support::expect_program_stop(run(), paths_.tmp, c.message);
    EXPECT_FALSE(file_exists(tmp("tslcon.sup")));
  }
}

// Numbers no job holds never reach the tool path: a NaN height is refused as
// the contour file is read, a safe Z so high that the path could only show
// it as asterisks stops the run when the first such line would be written.
TEST_F(LevelpathRun, AbsurdNumbersStopBeforeTheyReachThePath) {
  write_plate_base();
  std::vector<StoredPoint> nan_heights = zigzag(0, 0, 10);
  for (StoredPoint& p : nan_heights) p.z = std::nanf("");
  write_plate_contours({{1, nan_heights}});
  auto r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(marker_kept());
  EXPECT_NE(r.console.find("tslcon.res\": value is not a finite number"), std::string::npos) << r.console;

  std::filesystem::remove(tmp("erreur.tmp"));
  write_plate_contours({{1, zigzag(0, 0, 10)}});
  example_job::write_safe_z_file(paths_, job_.tool, 1e30f);
  r = run();
  test_support::expect_program_stop(
      r, paths_.tmp, "Result file " + tmp("tslcon.sup") + " : value 1.0E+30 does not fit its field F10.2");
  EXPECT_EQ(test_support::file_bytes(tmp("tslcon.sup")).find('*'), std::string::npos);
}

// A table line beyond the end of the point file is a read failure of the
// file layer in the reduction, which names the file; no working file is left.
TEST_F(LevelpathRun, AContourBeyondThePointFileIsAReadFailure) {
  write_plate_base();
  write_plate_contours({{1, zigzag(0, 0, 10)}});
  ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), {{2, 30, 1, 1}}));
  std::ofstream(tmp("tslcon.sup")) << "an earlier job's path";
  const auto r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(marker_kept());
  EXPECT_NE(r.console.find("tslcon.res"), std::string::npos) << r.console;
  EXPECT_FALSE(file_exists(tmp("tslcon.sup")));
}

// Without any steep point nothing is cut: the result file holds its header
// and the final retract, byte for byte the same form as any other.
TEST_F(LevelpathRun, ContoursWithoutSteepPointsLeaveAnEmptyPath) {
  write_plate_base();
  std::vector<StoredPoint> flat = zigzag(0, 0, 20);
  for (StoredPoint& p : flat) p.attribute = 0;
  write_plate_contours({{1, flat}});
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(marker_kept());
  const std::string bytes = test_support::file_bytes(tmp("tslcon.sup"));
  EXPECT_EQ(bytes.substr(0, header.size() + 2), header + "\r\n");
  const auto lines = result();
  for (const ResultPoint& p : lines.points) EXPECT_NE(p.kind, move_kind::cut);
}

}  // namespace
}  // namespace levelpath
