// The built levelorder run as a process in a scratch work zone: after the
// built levelslice and leveltrace on an analytic part, and on contour
// files written by the test. The path record file, the window file and
// the level chain files are read back and checked against the part and
// the ordering rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"
#include "programs/chain_files/crossing_file.h"
#include "programs/chain_files/level_chain_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/chain_files/start_point.h"
#include "programs/chain_files/step_file.h"
#include "programs/chain_files/window_file.h"
#include "programs/chain_files/xyz_file.h"
#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tests/support/program_zone.h"
#include "tests/support/section_profiles.h"
#include "tools/examplejob/example_zone.h"

namespace levelorder {
namespace {

using chain_files::PathRecord;
using chain_files::StoredPoint;
using test_support::file_exists;

const std::string stop_line = "Stop - Program terminated.";
const std::string scale = "\r 10-20-30-40-50-60-70-80-90-100%\n\n";

// A traced contour as the test writes it.
struct Contour {
  std::int32_t level = 1;
  std::int32_t direction = 1;
  std::vector<StoredPoint> points;
};

StoredPoint steep(float x, float y) { return {x, y, 3.0f, 1}; }
StoredPoint shallow(float x, float y) { return {x, y, 3.0f, 0}; }

class LevelorderRun : public test_support::ProgramZone {
 protected:
  LevelorderRun()
      : ProgramZone("levelorder", {.tool = 3, .radius = 4.0f, .spacing = 2.0f, .gap = 0.01f, .dz = 3.0f,
                                   .safe_z = 40.0f}) {}


  // The contour table and point file of the contours, records from 2.
  void write_contours(const std::vector<Contour>& contours) {
    std::vector<chain_files::ContourEntry> table;
    std::filesystem::remove(tmp("tslcon.res"));
    services::open_unit(chain_files::contour_points_request(70, tmp("tslcon.res"), services::Disposition::new_file));
    chain_files::write_contour_header(70, 2.0f);
    std::int32_t record = 1;
    for (const Contour& c : contours) {
      const std::int32_t first = record + 1;
      for (const StoredPoint& p : c.points) chain_files::write_contour_point(70, ++record, p);
      table.push_back({first, record, c.level, c.direction});
    }
    services::close_unit(70);
    ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), table));
  }
  // Levels 1..count, level i at Z = 100 - 10 i; the step file of d 1.
  void write_levels(int count) {
    std::vector<chain_files::Level> levels;
    for (int i = 1; i <= count; ++i) levels.push_back({i, level_z(i)});
    ASSERT_TRUE(chain_files::write_level_file(tmp("level.tov"), levels));
    ASSERT_TRUE(chain_files::write_step_file(tmp("opt01"), 1.0f));
  }
  static float level_z(int i) { return static_cast<float>(100 - 10 * i); }
  // levelslice and leveltrace on the section profiles of the part, at the
  // given section spacing.
  void slice_and_trace(const test_support::CentreHeight& part, const test_support::SectionGrid& grid, float spacing) {
    test_support::write_section_profile_file(tmp("usi.x"), test_support::sample_sections(part, grid, 0));
    test_support::write_section_profile_file(tmp("usi.y"), test_support::sample_sections(part, grid, 1));
    job_.spacing = spacing;
    example_job::write_job_parameters(paths_, job_);
    for (const char* program : {"levelslice", "leveltrace"}) ASSERT_EQ(run(program).status, 0) << program;
  }

  chain_files::ContourPath path() const {
    const auto p = chain_files::read_contour_path(tmp("tslcon.sup"));
    EXPECT_TRUE(p.has_value());
    EXPECT_TRUE(p && p->ended);
    return p.value_or(chain_files::ContourPath{});
  }
  chain_files::ContourWindow window() const {
    const auto w = chain_files::read_window_file(tmp("tslcon.dim"));
    EXPECT_TRUE(w.has_value());
    return w.value_or(chain_files::ContourWindow{});
  }

};

// The points of a piece as (x, y) at the piece's Z.
std::vector<std::pair<float, float>> xy_of(const std::vector<PathRecord>& piece) {
  std::vector<std::pair<float, float>> out;
  for (const PathRecord& r : piece) out.emplace_back(r.x, r.y);
  return out;
}

TEST_F(LevelorderRun, HemisphereAfterSlicingAndTracing) {
  const double cx = 25, cy = 25, r = 18, plane = 2, tool = 4;
  const test_support::SectionGrid grid{0.0, 1.0, 51, 0.0, 0.5, 101};
  ASSERT_NO_FATAL_FAILURE(slice_and_trace(test_support::hemisphere_on_plane(cx, cy, r, plane, {tool, 0}), grid, 1.0f));

  const auto r1 = run();
  EXPECT_EQ(r1.status, 0) << r1.console;
  EXPECT_FALSE(marker_kept());
  const std::string start = "   \nZ-level ordering of the contours\n   " + scale;
  EXPECT_EQ(r1.console.substr(0, start.size()), start);
  const std::string reduced = "\nContours reduced" + std::string(70 - 16, ' ') + "\n      " + scale;
  EXPECT_NE(r1.console.find(reduced), std::string::npos) << r1.console;
  EXPECT_EQ(r1.console.substr(r1.console.size() - 34), " " + std::string(30, '*') + "\r\n\n");

  const auto levels = chain_files::read_level_file(tmp("level.tov"));
  ASSERT_TRUE(levels.has_value());
  const chain_files::ContourPath p = path();
  const chain_files::ContourWindow w = window();
  ASSERT_GT(p.pieces.size(), 3u);
  EXPECT_EQ(w.pieces, static_cast<int>(p.pieces.size()));

  // Highest level first; each piece at one level Z with its points on the
  // waterline of that level, beginning at a steep point. The crossings of
  // a section that meets a waterline at a slant are shallow where the
  // section is; where the part is steeper than 60 degrees that leaves only
  // short shallow runs, and the level's waterline is one closed piece.
  float previous_z = 1.0e9f;
  std::set<float> level_zs;
  for (const auto& l : *levels) level_zs.insert(l.z);
  std::map<float, int> pieces_at;
  for (const auto& piece : p.pieces) {
    ASSERT_FALSE(piece.empty());
    const float z = piece.front().z;
    EXPECT_LE(z, previous_z);
    previous_z = z;
    EXPECT_TRUE(level_zs.count(z)) << z;
    EXPECT_EQ(piece.front().attribute, 1);
    const double waterline = std::sqrt((r + tool) * (r + tool) - (z - plane) * (z - plane));
    for (const PathRecord& q : piece) {
      EXPECT_EQ(q.z, z);
      EXPECT_NEAR(std::hypot(q.x - cx, q.y - cy), waterline, 0.05) << "level " << z;
    }
    ++pieces_at[z];
  }
  for (const auto& piece : p.pieces) {
    const float z = piece.front().z;
    if (z - plane > tool + 0.5 && z - plane < (r + tool) * 0.5) {
      EXPECT_EQ(pieces_at[z], 1) << z;
      EXPECT_EQ(xy_of({piece.front()}), xy_of({piece.back()})) << z;
      EXPECT_GT(piece.size(), 20u);
    }
  }
  // Every level between the plane and 45 degrees has pieces.
  for (const float z : level_zs)
    if (z - plane > tool + 0.5 && z - plane < (r + tool) * std::sqrt(0.5) - 0.5) {
      EXPECT_TRUE(pieces_at.count(z)) << z;
    }

  // The window: the box of every reduced point gathered.
  const auto table = chain_files::read_contour_table(tmp("tsdcon.tab"));
  const auto points = chain_files::read_contour_points(tmp("tsdcon.res"));
  ASSERT_TRUE(table && points);
  chain_files::ContourWindow box;
  for (const auto& e : *table)
    if (e.last - e.first >= 1)
      for (std::int32_t k = e.first; k <= e.last; ++k) {
        const StoredPoint& s = points->points[static_cast<std::size_t>(k - 2)];
        box.include(s.x, s.y);
      }
  box.pieces = w.pieces;
  EXPECT_EQ(w, box);
  const double widest = std::sqrt((r + tool) * (r + tool) - (previous_z - plane) * (previous_z - plane));
  EXPECT_NEAR(w.xmin, cx - widest, 0.05);
  EXPECT_NEAR(w.ymax, cy + widest, 0.05);

  // The chain file of each level holds its closed chains at the level Z.
  for (const auto& l : *levels) {
    const std::string name = tmp("niv" + std::to_string(l.index) + ".tmp");
    if (!file_exists(name)) continue;
    const auto chains = chain_files::read_level_chain_file(name);
    ASSERT_TRUE(chains.has_value()) << name;
    EXPECT_FALSE(chains->last_chain_open);
    for (const auto& chain : chains->chains) {
      ASSERT_FALSE(chain.empty());
      EXPECT_EQ(chain.front(), chain.back());
      for (const auto& q : chain) EXPECT_EQ(q.z, l.z);
    }
  }
  EXPECT_TRUE(file_exists(tmp("niv" + std::to_string(levels->back().index) + ".tmp")));
}

// The Z of each level index of the level file.
std::map<float, std::int32_t> level_index_by_z(const std::string& path) {
  std::map<float, std::int32_t> index;
  const auto levels = chain_files::read_level_file(path);
  EXPECT_TRUE(levels.has_value());
  if (levels)
    for (const auto& l : *levels) index[l.z] = l.index;
  return index;
}

bool holds_point(const std::vector<PathRecord>& piece, float x, float y) {
  return std::any_of(piece.begin(), piece.end(), [&](const PathRecord& q) { return q.x == x && q.y == y; });
}

// A boss whose corners are sharper than the section spacing: the tracing
// gives its four walls as four open contours a level. The end of each wall
// lies within the closing distance of the start of the next, so the four
// join into one chain, closed: one piece a level that holds every wall.
TEST_F(LevelorderRun, BossWithSharpCornersIsOneClosedPieceALevelWithEveryWall) {
  ASSERT_NO_FATAL_FAILURE(slice_and_trace(test_support::box_on_plane({10.61, 12.61, 38.39, 30.39, 22}, 1, {0.25, 0}),
                                          {0.0, 1.0, 51, 0.0, 0.25, 201}, 1.0f));
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;

  // The walls of each level: the reduced contours of two points or more.
  const auto table = chain_files::read_contour_table(tmp("tsdcon.tab"));
  const auto points = chain_files::read_contour_points(tmp("tsdcon.res"));
  ASSERT_TRUE(table && points);
  std::map<std::int32_t, std::vector<StoredPoint>> wall_ends;
  for (const auto& e : *table)
    if (e.last - e.first >= 1)
      for (const std::int32_t k : {e.first, e.last}) wall_ends[e.level].push_back(points->points[static_cast<std::size_t>(k - 2)]);

  const auto index = level_index_by_z(tmp("level.tov"));
  const chain_files::ContourPath p = path();
  ASSERT_EQ(p.pieces.size(), wall_ends.size());
  ASSERT_GE(p.pieces.size(), 6u);
  for (const auto& piece : p.pieces) {
    const std::int32_t level = index.at(piece.front().z);
    SCOPED_TRACE(level);
    ASSERT_EQ(wall_ends[level].size(), 8u);
    // Two points a wall, the first point again at the end.
    ASSERT_EQ(piece.size(), 9u);
    EXPECT_EQ(xy_of({piece.front()}), xy_of({piece.back()}));
    for (const StoredPoint& end : wall_ends[level]) EXPECT_TRUE(holds_point(piece, end.x, end.y)) << end.x << ", " << end.y;
    const auto chains = chain_files::read_level_chain_file(tmp("niv" + std::to_string(level) + ".tmp"));
    ASSERT_TRUE(chains.has_value());
    ASSERT_EQ(chains->chains.size(), 1u);
    EXPECT_EQ(chains->chains[0].front(), chains->chains[0].back());
  }
}

// A boss about one section spacing across (spacing 2): each of its sides is
// cut by a single section, and a lone crossing with no neighbour of its own
// family is dropped by the tracing as isolated, so the sides are never
// traced. The ordering joins the two walls that remain at the end where they
// lie within the closing distance (3 d, d capped at 1) and closes the chain
// only when its first and last points lie that close too; else the piece
// stays open, four points from one wall to the other, and one side of the
// boss has no path.
TEST_F(LevelorderRun, SidesCutByOneSectionAreLeftOutAndThePieceClosesOnlyWithinReach) {
  ASSERT_NO_FATAL_FAILURE(slice_and_trace(test_support::box_on_plane({10.4, 13, 13.2, 15.2, 22}, 1, {0.5, 0}),
                                          {0.0, 2.0, 26, 0.0, 0.5, 101}, 2.0f));
  // Traced again with the debug marker, the elimination reports its count
  // list by list: at each of the 8 levels the lone crossing of list 3 and
  // that of list 4.
  std::ofstream(tmp("dbug.dat")) << "x";
  const auto traced = run("leveltrace");
  ASSERT_EQ(traced.status, 0);
  std::filesystem::remove(tmp("dbug.dat"));
  int lone = 0;
  for (std::size_t at = 0; (at = traced.console.find("points elimines:  1 1", at)) != std::string::npos; ++at) ++lone;
  EXPECT_EQ(lone, 16);
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;

  const auto x_file = chain_files::read_crossing_file(tmp("dz.x"));
  const auto y_file = chain_files::read_crossing_file(tmp("dz.y"));
  ASSERT_TRUE(x_file && y_file);
  std::vector<chain_files::XyzRecord> left_over;
  {
    services::open_unit({70, tmp("residu.tmp"), services::Disposition::old_file, services::Form::unformatted});
    chain_files::XyzRecord q;
    while (chain_files::read_xyz(70, q) == services::IoStatus::ok) left_over.push_back(q);
    services::close_unit(70);
  }
  const auto index = level_index_by_z(tmp("level.tov"));
  const chain_files::ContourPath p = path();
  ASSERT_EQ(p.pieces.size(), 8u);
  int open = 0;
  for (const auto& piece : p.pieces) {
    const auto k = static_cast<std::size_t>(index.at(piece.front().z) - 1);
    SCOPED_TRACE(piece.front().z);
    // The sides: one crossing each, neither traced nor left over.
    ASSERT_EQ(y_file->levels[k].size(), 2u);
    for (const auto& side : y_file->levels[k]) {
      EXPECT_FALSE(holds_point(piece, side.x, side.y));
      EXPECT_FALSE(std::any_of(left_over.begin(), left_over.end(),
                               [&](const chain_files::XyzRecord& q) { return q.x == side.x && q.y == side.y; }));
    }
    // The walls along x: two crossings each, one wall after the other.
    const auto& walls = x_file->levels[k];
    ASSERT_EQ(walls.size(), 4u);
    ASSERT_GE(piece.size(), 4u);
    const auto kind_of = [&](const PathRecord& q) {
      for (const auto& c : walls)
        if (c.x == q.x && c.y == q.y) return c.kind;
      return 0;
    };
    EXPECT_NE(kind_of(piece[0]), 0);
    EXPECT_EQ(kind_of(piece[1]), kind_of(piece[0]));
    EXPECT_EQ(kind_of(piece[2]), 3 - kind_of(piece[0]));
    EXPECT_EQ(kind_of(piece[3]), kind_of(piece[2]));
    const double gap = std::hypot(double{piece[3].x} - piece[0].x, double{piece[3].y} - piece[0].y);
    if (gap < 3.0) {
      ASSERT_EQ(piece.size(), 5u);
      EXPECT_EQ(xy_of({piece[4]}), xy_of({piece[0]}));
    } else {
      EXPECT_EQ(piece.size(), 4u);
      ++open;
    }
  }
  EXPECT_GT(open, 0);
  EXPECT_LT(open, 8);
}

// Contours of one level, as open steep polylines far apart, so that every
// contour is one piece and the pieces show the order taken.
TEST_F(LevelorderRun, NearestEntryFirstTheLaterOnATieAndNeverAUsedOne) {
  write_levels(10);
  write_contours({
      {10, 1, {steep(0, 0), steep(0, -5)}},                  // entry (0, 0)
      {10, -1, {steep(20, -5), steep(20, 0)}},               // entry (20, 0), taken backwards
      {10, 0, {steep(10, -5), steep(10, -10)}},              // taken from the start
      {10, 1, {steep(100, 100)}},                            // one record: no entry
  });
  const std::vector<std::pair<float, float>> first{{0, 0}, {0, -5}}, second{{20, 0}, {20, -5}};
  for (const bool with_start : {true, false}) {
    SCOPED_TRACE(with_start);
    std::filesystem::remove(tmp("point.ini"));
    // From (10, 0) both entries lie 10 away: the later is taken. Without
    // the start point the nearest to (-99999, -99999) is the first.
    if (with_start) {
      ASSERT_TRUE(chain_files::write_start_point_file(tmp("point.ini"), {10, 0, 50}));
    }
    const auto r = run();
    ASSERT_EQ(r.status, 0) << r.console;
    const auto p = path();
    ASSERT_EQ(p.pieces.size(), 2u);
    EXPECT_EQ(xy_of(p.pieces[0]), with_start ? second : first);
    EXPECT_EQ(xy_of(p.pieces[1]), with_start ? first : second);
    for (const auto& piece : p.pieces)
      for (const PathRecord& q : piece) EXPECT_EQ(q, chain_files::path_point(q.x, q.y, level_z(10), 1));
    EXPECT_EQ(window(), (chain_files::ContourWindow{0, -5, 20, 0, 2}));
    const auto chains = chain_files::read_level_chain_file(tmp("niv10.tmp"));
    ASSERT_TRUE(chains.has_value());
    EXPECT_EQ(chains->chains.size(), 2u);
  }
}

// The start point file is read for its x and y only: a file that holds
// no z is a start point all the same.
TEST_F(LevelorderRun, StartPointOfXAndYOnly) {
  write_levels(10);
  write_contours({{10, 1, {steep(0, 0), steep(0, -5)}}, {10, -1, {steep(20, -5), steep(20, 0)}}});
  std::ofstream(tmp("point.ini"), std::ios::binary) << " 30.0 0.0\r\n";
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  const auto p = path();
  ASSERT_EQ(p.pieces.size(), 2u);
  EXPECT_EQ(xy_of(p.pieces[0]), (std::vector<std::pair<float, float>>{{20, 0}, {20, -5}}));
}

// The scale of the level bar is drawn when the level file has been read,
// before the start point file is read.
TEST_F(LevelorderRun, LevelScaleStandsBeforeAnUnreadableStartPoint) {
  write_levels(2);
  write_contours({{1, 1, {steep(0, 0), steep(0, 5)}}});
  std::ofstream(tmp("point.ini"), std::ios::binary) << " start\r\n";
  const auto r = run();
  EXPECT_EQ(r.status, 2) << r.console;
  const std::string reduced = "\n      " + scale;
  const std::size_t at = r.console.find(reduced);
  ASSERT_NE(at, std::string::npos) << r.console;
  EXPECT_NE(r.console.find("point.ini", at + reduced.size()), std::string::npos) << r.console;
}

// This program's catalogue reader keeps a backslash followed by n as two
// characters, so that in a path list the backslash separates directories.
TEST_F(LevelorderRun, BackslashBeforeNInTheTextPathIsASeparator) {
  std::filesystem::create_directories(paths_.home + "/te");
  std::filesystem::rename(paths_.home + "/texts", paths_.home + "/te/nxts");
  std::ofstream(paths_.home + "/config/environ.cfg", std::ios::binary)
      << "[var]\r\nTSLLANG = " << example_job::language << "\r\nTSLUNITS = mm\r\n[path]\r\nENV = " << paths_.home
      << "/config\r\nTXT = " << paths_.home << "/te\\nxts\r\n";
  write_levels(1);
  write_contours({{1, 1, {steep(0, 0), steep(0, 5)}}});
  const auto r = run();
  EXPECT_EQ(r.status, 0) << r.console;
  const std::string start = "   \nZ-level ordering of the contours\n   ";
  EXPECT_EQ(r.console.substr(0, start.size()), start) << r.console;
}

// A contour that no search can reach (farther than the search starts
// from, or not a number) would leave its level open for ever.
TEST_F(LevelorderRun, ContourOutOfReachStopsTheRun) {
  // A coordinate that is no number at all is refused as the file is read.
  const struct {
    float x;
    int status;
    std::string message;
  } cases[] = {{20000000.0f, 1, "Level 2: contour out of reach in tsdcon.res\n" + stop_line},
               {std::nanf(""), 2, "tslcon.res\": value is not a finite number\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    std::filesystem::remove(tmp("erreur.tmp"));
    write_levels(2);
    write_contours({{2, 1, {steep(c.x, 0), steep(c.x, 5)}}});
    const auto r = run();
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_FALSE(file_exists(tmp("tslcon.dim")));
  }
}

TEST_F(LevelorderRun, LongShallowRunSplitsAPieceExceptInThreeDimensionalMode) {
  write_levels(2);
  // G is the tool radius, 4: a shallow stretch of 10 ends the piece.
  write_contours({{2, 1, {steep(0, 0), steep(0, 1), shallow(0, 5), shallow(0, 11), steep(0, 12), steep(0, 13)}}});
  ASSERT_EQ(run().status, 0);
  EXPECT_EQ(path().pieces.size(), 2u);
  EXPECT_EQ(window().pieces, 2);
  EXPECT_TRUE(file_exists(tmp("niv2.tmp")));

  std::filesystem::remove(tmp("niv2.tmp"));
  std::ofstream(tmp("con3d.tmp")) << "";
  ASSERT_EQ(run().status, 0);
  ASSERT_EQ(path().pieces.size(), 1u);
  EXPECT_EQ(path().pieces[0].size(), 6u);
  EXPECT_FALSE(file_exists(tmp("niv2.tmp")));
}

TEST_F(LevelorderRun, ShallowContoursGiveNoPieceButWidenTheWindow) {
  write_levels(1);
  write_contours({{1, 1, {shallow(50, 50), shallow(50, 55), shallow(50, 60)}},
                  {1, 1, {shallow(80, 50), shallow(90, 50), shallow(90, 40), shallow(80, 40), shallow(80, 50)}}});
  ASSERT_EQ(run().status, 0);
  EXPECT_TRUE(path().pieces.empty());
  EXPECT_EQ(window(), (chain_files::ContourWindow{50, 40, 90, 60, 0}));
  const auto chains = chain_files::read_level_chain_file(tmp("niv1.tmp"));
  ASSERT_TRUE(chains.has_value());
  EXPECT_EQ(chains->chains.size(), 2u);
}

TEST_F(LevelorderRun, TableWithoutUsableLinesGivesTheEndRecordAndTheStartWindow) {
  write_levels(3);
  write_contours({{1, 1, {steep(1, 1)}}, {2, 0, {steep(1, 1), steep(2, 2)}}});
  const auto r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(marker_kept());
  EXPECT_TRUE(path().pieces.empty());
  // Two table lines reduced, then three levels of which none has a contour.
  const std::string stars = std::string(30, '*');
  EXPECT_EQ(r.console, "   \nZ-level ordering of the contours\n   " + scale + "\r " + std::string(15, '*') + "\r\r " +
                           stars + "\r\n\nContours reduced" + std::string(54, ' ') + "\n      " + scale + "\r " +
                           stars + "\r\n\n");
  EXPECT_EQ(test_support::file_bytes(tmp("tslcon.sup")).size(), 22u);  // the end record alone
  EXPECT_EQ(window(), chain_files::ContourWindow{});
}

TEST_F(LevelorderRun, MissingOrBadInputStopsWithItsMessage) {
  const struct {
    const char* name;
    std::function<void(const std::string& dir)> spoil;
    std::string message;
  } cases[] = {
      {"no contour table", [](const std::string& dir) { std::filesystem::remove(dir + "/tslcon.tab"); },
       "File tslcon.tab not found ?"},
      {"no contour points", [](const std::string& dir) { std::filesystem::remove(dir + "/tslcon.res"); },
       "File tslcon.res not found ?"},
      {"no level file", [](const std::string& dir) { std::filesystem::remove(dir + "/level.tov"); },
       "File level.tov not found !"},
      {"a level index above 5000",
       [](const std::string& dir) { chain_files::write_level_file(dir + "/level.tov", {{1, 90}, {5001, 80}}); },
       "Number of levels > 5000"},
      {"a contour of a level the level file does not give",
       [](const std::string& dir) { chain_files::write_level_file(dir + "/level.tov", {{2, 90}}); },
       "Level 1 of tslcon.tab not in level.tov"},
      {"no job parameter file", [](const std::string& dir) { std::filesystem::remove(dir + "/outil.par"); },
       "job parameter file outil.par is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(tmp("erreur.tmp"));
    example_job::write_job_parameters(paths_, job_);
    write_levels(2);
    write_contours({{1, 1, {steep(0, 0), steep(0, 5)}}});
    ASSERT_TRUE(chain_files::write_window_file(tmp("tslcon.dim"), {}));  // an earlier job's
    c.spoil(paths_.tmp);
    const auto r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find(c.message + "\n" + stop_line), std::string::npos) << r.console;
    EXPECT_NE(test_support::file_bytes(tmp("tslerror.prg")).find(c.message), std::string::npos);
    EXPECT_FALSE(file_exists(tmp("tslcon.dim")));
  }
}

}  // namespace
}  // namespace levelorder
