// The built leveltrace run as a process in a scratch work zone, on crossing
// files of analytic contours written by test code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <fstream>
#include <sys/wait.h>

#include "programs/chain_files/crossing_file.h"
#include "programs/chain_files/step_file.h"
#include "programs/chain_files/xyz_file.h"
#include "programs/leveltrace/test_support/contour_checks.h"
#include "programs/leveltrace/test_support/contour_results.h"
#include "programs/leveltrace/test_support/crossing_job.h"
#include "programs/leveltrace/level_contour_file.h"
#include "programs/leveltrace/level_tracing_run.h"
#include "tests/support/expected_crossings.h"
#include "tests/support/program_run.h"
#include "services/file_units.h"
#include "tests/support/record_bytes.h"
#include "tests/support/section_profiles.h"

namespace leveltrace {
namespace {

using namespace test_support;
using ::test_support::ProgramRun;
using ::test_support::WorkZone;
using ::test_support::file_bytes;
using ::test_support::file_exists;
using ::test_support::run_program_in;

constexpr const char* binary = "programs/leveltrace/leveltrace";
const std::string scale = "\r 10-20-30-40-50-60-70-80-90-100%\n\n";

std::string stars(int n) { return "\r " + std::string(static_cast<std::size_t>(n), '*') + "\r"; }

using ::test_support::block;
using ::test_support::bytes_of;

const std::string level_mark = block(bytes_of(99999.0f) + bytes_of(99999.0f) + bytes_of(99999.0f) + bytes_of(9999));
const std::string contour_header = block(bytes_of(2.0f) + bytes_of(0));

class LeveltraceRun : public testing::Test {
 protected:
  void TearDown() override { services::reset_units(); }
  ProgramRun run() { return run_program_in(zone, binary); }
  bool marker_kept() const { return file_exists(zone.tmp_file("erreur.tmp")); }
  WorkZone zone;
};

struct JobLevel {
  float z;
  std::vector<Circle> circles;
};

// Three levels, highest first: a boss, a ring (a boss around a pocket) and
// two bosses side by side, one section spacing apart.
const std::vector<JobLevel> three_levels = {
    {12.5f, {{0.43, 0.34, 4.21, true}}},
    {10.0f, {{0.21, 0.34, 6.45, true}, {0.21, 0.34, 2.6, false}}},
    {7.5f, {{-3.7, 0.2, 3.1, true}, {3.5, 0.35, 3.1, true}}},
};

std::vector<LevelCrossings> crossings_of(const std::vector<JobLevel>& job) {
  std::vector<LevelCrossings> levels;
  for (const JobLevel& l : job) levels.push_back(circle_level(l.circles, {.d = 1.0f, .first = -10, .last = 10, .z = l.z}));
  return levels;
}

TEST_F(LeveltraceRun, TracesEveryCircleOfEveryLevelAsOneClosedContour) {
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, crossings_of(three_levels)));
  const ProgramRun r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, scale + stars(10) + stars(20) + stars(30) + "\n\n");
  EXPECT_FALSE(marker_kept());

  std::string why;
  const auto results = read_contour_results(zone.tmp(), &why);
  ASSERT_TRUE(results.has_value()) << why;
  EXPECT_EQ(results->header, 2.0f);
  ASSERT_EQ(results->levels.size(), three_levels.size());
  for (std::size_t i = 0; i < three_levels.size(); ++i) {
    SCOPED_TRACE(i);
    const TracedLevel& level = results->levels[i];
    EXPECT_EQ(level.level, static_cast<int>(i + 1));
    const auto& circles = three_levels[i].circles;
    const auto contours = contours_of(level.pieces);
    ASSERT_EQ(contours.size(), circles.size());
    std::vector<int> seen(circles.size(), 0);
    for (const TracedContour& contour : contours) {
      EXPECT_EQ(contour.forward->direction, -contour.reverse->direction);
      const auto line = joined(contour);
      ASSERT_GT(line.size(), 8u);
      EXPECT_EQ(line.front().x, line.back().x);
      EXPECT_EQ(line.front().y, line.back().y);
      const int n = circle_of(line.front(), circles);
      ASSERT_GE(n, 0);
      ++seen[static_cast<std::size_t>(n)];
      const Circle& circle = circles[static_cast<std::size_t>(n)];
      EXPECT_LT(worst_offset(line, circle), 1e-5);
      EXPECT_LE(longest_step(line), longest_trace_step(1.0f));
      // Sections run with growing coordinate, so the direction code puts the
      // high ground on the right of +1.
      EXPECT_NEAR(winding(line, circle), expected_winding(circle, contour.forward->direction), 1e-6);
      for (const ContourPoint& p : line) EXPECT_EQ(p.z, three_levels[i].z);
    }
    EXPECT_EQ(seen, std::vector<int>(circles.size(), 1));
  }
  // The highest point is the first one of the highest level.
  const ContourPoint& first = results->levels.front().pieces.front().points.front();
  EXPECT_EQ(results->start, (chain_files::StartPoint{first.x, first.y, first.z}));
  const std::string point_file = file_bytes(zone.tmp_file("tslcon.res"));
  EXPECT_EQ(point_file.size(), 16u * static_cast<std::size_t>(1 + results->point_records));
  EXPECT_EQ(point_file.substr(0, 32), bytes_of(2.0f) + std::string(12, '\0') + bytes_of(first.x) +
                                          bytes_of(first.y) + bytes_of(first.z) + bytes_of(first.attribute) +
                                          std::string(2, '\0'));
  const chain_files::ContourEntry& entry = results->table.front();
  const std::string table = file_bytes(zone.tmp_file("tslcon.tab"));
  EXPECT_EQ(table.substr(0, table.find('\n') + 1),
            " 2 " + std::to_string(entry.last) + " 1 " + std::to_string(entry.direction) + "\r\n");
  EXPECT_EQ(file_bytes(zone.tmp_file("indice.dat")), " 3\r\n");
  // The merged level files are gone; the one of the level at which the
  // crossing files ended stays, with its header and level start only.
  for (const char* merged : {"c0", "c1", "c2"}) EXPECT_FALSE(file_exists(zone.tmp_file(merged))) << merged;
  EXPECT_EQ(file_bytes(zone.tmp_file("c3")), "K" + contour_header + level_mark + "\x82");
}

TEST_F(LeveltraceRun, CrossingFilesWithoutLevelsGiveEmptyResults) {
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, {}));
  const ProgramRun r = run();
  EXPECT_EQ(r.status, 0);
  // No level in the level file: the bar's total counts as 1, and the end
  // of the run draws the scale once more.
  EXPECT_EQ(r.console, scale + scale);
  EXPECT_FALSE(marker_kept());
  EXPECT_EQ(file_bytes(zone.tmp_file("tslcon.res")), bytes_of(2.0f) + std::string(12, '\0'));
  EXPECT_EQ(file_bytes(zone.tmp_file("tslcon.tab")), "");
  EXPECT_EQ(file_bytes(zone.tmp_file("point.ini")), " 0.0 0.0 -99999.0\r\n");
  EXPECT_EQ(file_bytes(zone.tmp_file("indice.dat")), " 0\r\n");
  EXPECT_EQ(file_bytes(zone.tmp_file("residu.tmp")), "K\x82");
  EXPECT_EQ(file_bytes(zone.tmp_file("c0")), "K" + contour_header + level_mark + "\x82");
}

TEST_F(LeveltraceRun, AnEmptyLevelKeepsItsIndexForTheLevelsAfterIt) {
  auto levels = crossings_of({three_levels[0], {11.0f, {}}, three_levels[2]});
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, levels));
  EXPECT_EQ(run().status, 0);
  const auto results = read_contour_results(zone.tmp());
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->levels.size(), 2u);
  EXPECT_EQ(results->levels[0].level, 1);
  EXPECT_EQ(results->levels[1].level, 3);
  EXPECT_EQ(contours_of(results->levels[1].pieces).size(), 2u);
}

// Crossings repeated within 0.01 are read once: the results are those of
// the job without the repeats.
TEST_F(LeveltraceRun, RepeatedCrossingsAreTracedOnce) {
  auto levels = crossings_of(three_levels);
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, levels));
  ASSERT_EQ(run().status, 0);
  const std::string table = file_bytes(zone.tmp_file("tslcon.tab"));
  const std::string points = file_bytes(zone.tmp_file("tslcon.res"));
  for (LevelCrossings& level : levels) {
    for (auto* file : {&level.x_file, &level.y_file}) {
      std::vector<CrossingRecord> doubled;
      for (CrossingRecord r : *file) {
        doubled.push_back(r);
        r.y += 0.004f;
        doubled.push_back(r);
      }
      *file = doubled;
    }
  }
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, levels));
  ASSERT_EQ(run().status, 0);
  EXPECT_EQ(file_bytes(zone.tmp_file("tslcon.tab")), table);
  EXPECT_EQ(file_bytes(zone.tmp_file("tslcon.res")), points);
}

std::vector<chain_files::XyzRecord> residue(const WorkZone& zone) {
  services::open_unit({3, zone.tmp_file("residu.tmp"), services::Disposition::old_file, services::Form::unformatted});
  std::vector<chain_files::XyzRecord> records;
  chain_files::XyzRecord r;
  while (chain_files::read_xyz(3, r) == services::IoStatus::ok) records.push_back(r);
  services::close_unit(3);
  return records;
}

// A crossing alone far from the circle is eliminated as isolated: used, it
// is neither traced nor left over. The crossing of the line y = 4 that a
// nearly level step at the top of the circle passes by is not isolated but
// never traced: it is left over. The only other left-over point is one that
// was traced and then released as the last point of a piece.
TEST_F(LeveltraceRun, LeftOverPointsAreTheUntracedOnesNotTheIsolated) {
  auto level = circle_level({{0.13, 0.11, 3.91, true}}, {.d = 1.0f, .first = -12, .last = 12, .z = 6.0f});
  const CrossingRecord lone{9.0f, 9.0f, 6.0f, 1, 0};
  level.x_file.push_back(lone);
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, {level}));
  ASSERT_EQ(run().status, 0);
  const auto results = read_contour_results(zone.tmp());
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->levels.size(), 1u);
  const auto traced = [&](float x, float y) {
    for (const ContourPiece& piece : results->levels[0].pieces)
      for (const ContourPoint& p : piece.points)
        if (p.x == x && p.y == y) return true;
    return false;
  };
  EXPECT_FALSE(traced(lone.x, lone.y));
  int untraced = 0;
  for (const chain_files::XyzRecord& r : residue(zone)) {
    SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
    EXPECT_FALSE(r.x == lone.x && r.y == lone.y);
    EXPECT_EQ(r.z, 6.0f);
    if (traced(r.x, r.y)) continue;
    ++untraced;
    EXPECT_EQ(r.y, 4.0f);
  }
  EXPECT_EQ(untraced, 1);
}

// A crossing file cut short inside a level (its writer died): that level is
// traced into its level file, which stays, but it is not merged. The file
// holds the pieces the level gives when it is complete, and no level end.
TEST_F(LeveltraceRun, ALevelWithoutItsEndIsTracedButNotMerged) {
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, crossings_of({three_levels[0], three_levels[1]})));
  ASSERT_EQ(run().status, 0);
  const auto whole = read_contour_results(zone.tmp());
  ASSERT_TRUE(whole.has_value());
  ASSERT_NE(whole->level(2), nullptr);
  const std::vector<ContourPiece> complete = whole->level(2)->pieces;

  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, crossings_of({three_levels[0]})));
  const auto second = circle_level(three_levels[1].circles, {.d = 1.0f, .first = -10, .last = 10, .z = 10.0f});
  for (const auto& [name, records] : {std::pair{"dz.x", second.x_file}, std::pair{"dz.y", second.y_file}}) {
    services::open_unit({3, zone.tmp_file(name), services::Disposition::old_file, services::Form::unformatted});
    chain_files::CrossingHeader header;
    chain_files::CrossingRecord r;
    ASSERT_EQ(chain_files::read_crossing_header(3, header), services::IoStatus::ok);
    ASSERT_EQ(chain_files::read_crossing(3, r), services::IoStatus::ok);
    while (!r.is_level_end()) ASSERT_EQ(chain_files::read_crossing(3, r), services::IoStatus::ok);
    for (const auto& c : chain_records(records)) chain_files::write_crossing(3, c);
    services::close_unit(3);
  }
  EXPECT_EQ(run().status, 0);
  const auto results = read_contour_results(zone.tmp());
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->levels.size(), 1u);
  EXPECT_EQ(file_bytes(zone.tmp_file("indice.dat")), " 1\r\n");
  EXPECT_FALSE(file_exists(zone.tmp_file("c0")));
  const std::string c1 = file_bytes(zone.tmp_file("c1"));
  ASSERT_GT(c1.size(), 200u);
  EXPECT_EQ(c1.substr(0, 1 + contour_header.size() + level_mark.size()), "K" + contour_header + level_mark);
  EXPECT_NE(c1.substr(c1.size() - 1 - level_mark.size()), level_mark + "\x82");

  services::open_unit({3, zone.tmp_file("c1"), services::Disposition::old_file, services::Form::unformatted});
  float header = 0.0f;
  ASSERT_EQ(read_contour_file_header(3, header), services::IoStatus::ok);
  EXPECT_EQ(header, 2.0f);
  std::vector<ContourPiece> kept;
  ReadPiece piece;
  for (bool done = false; !done;) {
    read_contour_piece(3, piece, done);
    if (!piece.points.empty()) kept.push_back({piece.points, piece.direction});
  }
  services::close_unit(3);
  ASSERT_EQ(kept.size(), complete.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].direction, complete[i].direction);
    ASSERT_EQ(kept[i].points.size(), complete[i].points.size());
    for (std::size_t j = 0; j < kept[i].points.size(); ++j)
      EXPECT_EQ(std::memcmp(&kept[i].points[j], &complete[i].points[j], 14), 0) << j;
  }
}

// Level files of an earlier run: those of the levels this run merges go
// (in whatever case they are spelled), the others stay.
TEST_F(LeveltraceRun, OldLevelFilesOfTheMergedLevelsGo) {
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, crossings_of(three_levels)));
  for (const char* old : {"c1", "C2", "c3", "c7"}) std::ofstream(zone.tmp_file(old)) << "old";
  ASSERT_EQ(run().status, 0);
  for (const char* merged : {"c0", "c1", "c2", "C2"}) EXPECT_FALSE(file_exists(zone.tmp_file(merged))) << merged;
  EXPECT_EQ(file_bytes(zone.tmp_file("c3")), "K" + contour_header + level_mark + "\x82");
  EXPECT_EQ(file_bytes(zone.tmp_file("c7")), "old");
}

TEST_F(LeveltraceRun, DebugMarkerWritesThePairFilesAndTheCounts) {
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, crossings_of({three_levels[0]})));
  std::ofstream(zone.tmp_file("dbug.dat")) << "x";
  const ProgramRun r = run();
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"dx0.res", "dy0.res", "dx1.res", "dy1.res"}) EXPECT_TRUE(file_exists(zone.tmp_file(name))) << name;
  std::size_t eliminated = 0;
  for (std::size_t at = 0; (at = r.console.find("points elimines: ", at)) != std::string::npos; ++at) ++eliminated;
  EXPECT_EQ(eliminated, 8u);  // four lists, two levels
  EXPECT_NE(r.console.find("\nnombre de points non utilises: "), std::string::npos);
}

// The crossings that the slicing gives a part at each level, from its
// section profiles at spacing 1 (points every 0.25 along a section).
std::vector<LevelCrossings> sliced_levels(const ::test_support::CentreHeight& part, const std::vector<float>& zs) {
  const ::test_support::SectionGrid grid{0.0, 1.0, 51, 0.0, 0.25, 201};
  std::vector<LevelCrossings> levels;
  std::int16_t last = 0;
  for (const float z : zs) {
    LevelCrossings level{z, {}, {}};
    for (const std::int32_t direction : {0, 1}) {
      const auto profile = ::test_support::sample_sections(part, grid, direction);
      for (const auto& r : ::test_support::expected_crossings(profile, std::vector<float>{z}, {}, last))
        if (!r.is_level_end()) (direction == 0 ? level.x_file : level.y_file).push_back({r.x, r.y, r.z, r.kind, r.attribute});
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

// A boss whose corners are sharper than the section spacing: the last
// crossing of one wall and the first of the next lie within the search
// radius of each other (0.8 to 0.95 apart), but the trace of a wall
// moves along its sections without crossing the other family, and only such
// a crossing makes it go on along the other family. Every wall is traced
// whole, as an open contour of its own; joining them is the ordering
// stage's work.
TEST_F(LeveltraceRun, WallsOfABossWithSharpCornersAreOpenContoursOfTheirOwn) {
  const auto part = ::test_support::box_on_plane({10.61, 12.61, 38.39, 30.39, 22}, 1, {0.25, 0});
  const auto levels = sliced_levels(part, {16.0f, 13.0f, 10.0f});
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, levels));
  ASSERT_EQ(run().status, 0);
  const auto results = read_contour_results(zone.tmp());
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->levels.size(), levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].z);
    const auto contours = contours_of(results->levels[i].pieces);
    ASSERT_EQ(contours.size(), 4u);
    std::vector<ContourPoint> ends;
    std::set<std::pair<bool, float>> walls;
    for (const TracedContour& contour : contours) {
      const auto line = joined(contour);
      ASSERT_GE(line.size(), 2u);
      // A wall of constant y is cut by the sections at constant x.
      const bool along_x = line.front().y == line.back().y;
      const auto& file = along_x ? levels[i].x_file : levels[i].y_file;
      const float wall = along_x ? line.front().y : line.front().x;
      std::size_t crossings = 0;
      for (const CrossingRecord& c : file) crossings += (along_x ? c.y : c.x) == wall;
      EXPECT_EQ(line.size(), crossings);
      for (const ContourPoint& p : line) EXPECT_EQ(along_x ? p.y : p.x, wall);
      walls.insert({along_x, wall});
      ends.push_back(line.front());
      ends.push_back(line.back());
    }
    EXPECT_EQ(walls.size(), 4u);
    EXPECT_EQ(results->levels[i].pieces.size(), 8u);
    // Each end has the end of the next wall within the search radius.
    for (std::size_t a = 0; a < ends.size(); ++a) {
      double nearest = 1.0e9;
      for (std::size_t b = 0; b < ends.size(); ++b)
        if (b / 2 != a / 2) nearest = std::min(nearest, std::hypot(double{ends[a].x} - ends[b].x, double{ends[a].y} - ends[b].y));
      EXPECT_GT(nearest, 0.8);
      EXPECT_LT(nearest, 0.95);
    }
  }
}

struct FailureCase {
  const char* name;
  const char* missing;  // file removed from the job, or nullptr
  float spacing;
  const char* message;
};

class LeveltraceFailure : public LeveltraceRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(LeveltraceFailure, StopsWithItsMessageAndKeepsTheMarker) {
  const FailureCase& c = GetParam();
  ASSERT_TRUE(write_crossing_job(zone.tmp(), c.spacing, crossings_of({three_levels[0]})));
  if (c.missing != nullptr) std::filesystem::remove(zone.tmp_file(c.missing));
  // Contours of a previous job, which a stopped run must not leave behind.
  for (const char* old : {"tslcon.tab", "tslcon.res", "point.ini"}) std::ofstream(zone.tmp_file(old)) << "old";
  const ProgramRun r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, std::string(c.message) + "\nStop - Program terminated.\n");
  EXPECT_TRUE(marker_kept());
  EXPECT_EQ(file_bytes(zone.tmp_file("tslerror.prg")), " " + std::string(c.message) + "\r\n");
  for (const char* old : {"tslcon.tab", "tslcon.res", "point.ini"}) EXPECT_FALSE(file_exists(zone.tmp_file(old))) << old;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LeveltraceFailure,
    testing::Values(FailureCase{"no_step_file", "opt01", 1.0f, "opt01 not found !"},
                    FailureCase{"no_x_crossings", "dz.x", 1.0f, "dz.x not found !"},
                    FailureCase{"no_y_crossings", "dz.y", 1.0f, "dz.y not found !"},
                    FailureCase{"zero_spacing", nullptr, 0.0f,
                                "section spacing 0.000000 of the step file is not a positive length"},
                    FailureCase{"negative_spacing", nullptr, -1.0f,
                                "section spacing -1.000000 of the step file is not a positive length"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leveltrace

namespace leveltrace {
namespace {

// One level of one crossing file holds at most 150000 crossings.
TEST_F(LeveltraceRun, ALevelBeyondTheTableIsNumberedError100) {
  std::vector<chain_files::CrossingRecord> level;
  for (int i = 0; i <= 150000; ++i) level.push_back({0.02f * static_cast<float>(i), 1.0f, 5.0f, 1, 0});
  ASSERT_TRUE(write_crossing_job(zone.tmp(), 1.0f, {}));
  ASSERT_TRUE(chain_files::write_crossing_file(zone.tmp_file("dz.x"), chain_files::SectionDirection::constant_x, {level}));
  const ProgramRun r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(marker_kept());
  EXPECT_EQ(r.console.substr(0, scale.size()), scale);
  const std::string report = " *** The following error(s) occurred ***\n";
  ASSERT_EQ(r.console.substr(scale.size(), report.size()), report);
  const std::string tail = "\nError number  100 : procedure section variable sec\nin program : " +
                           std::string(program_ident) + "\nStop - Program terminated.\n";
  ASSERT_GT(r.console.size(), tail.size());
  EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
}

}  // namespace
}  // namespace leveltrace

namespace leveltrace {
namespace {

// The temporary directory taken from the configuration catalogue rather
// than fixed by TSLTMPDIR: "$TSLTMP/" and the zone number. This program's
// catalogue reader keeps a backslash followed by n as two characters, so
// the backslash separates directories: "tmps\nx" is "tmps/nx".
TEST(LeveltraceCatalogue, ABackslashBeforeNInASettingIsASeparator) {
  const services::testing_support::ScratchDir root;
  std::filesystem::create_directories(root / "home/config");
  std::filesystem::create_directories(root / "zone");
  std::ofstream(root / "zone/workzone.num") << "0000002a\n";
  std::ofstream(root / "home/config/environ.cfg") << "[var]\r\nTSLTMP=" << root.path() << "/tmps\\nx\r\n[path]\r\n";
  const std::string tmp = root / "tmps/nx/0000002a";
  std::filesystem::create_directories(tmp);
  ASSERT_TRUE(write_crossing_job(tmp, 1.0f, crossings_of({three_levels[0]})));

  const char* build = std::getenv("ZL_BINARY_DIR");
  const std::string command = "env -i PATH=/usr/bin:/bin TSLHOME='" + root / "home" + "' ENVPATH='" + root / "home/config" + "' TSLZONE='" + root / "zone" +
                              "' '" + std::string(build != nullptr ? build : ".") + "/" + binary +
                              "' </dev/null >'" + root / "console.out" + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << file_bytes(root / "console.out");
  EXPECT_EQ(file_bytes(tmp + "/indice.dat"), " 1\r\n");
}

}  // namespace
}  // namespace leveltrace
