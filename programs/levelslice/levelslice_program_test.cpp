// The built levelslice run as a process in a scratch work zone made by the
// example job's writers, on section profiles of analytic parts. The level,
// step, run-end and crossing files are checked against what the rules give
// for the samples written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "programs/chain_files/crossing_file.h"
#include "programs/chain_files/level_file.h"
#include "programs/chain_files/step_file.h"
#include "programs/leveltrace/test_support/contour_results.h"
#include "records/zone_images.h"
#include "services/file_units.h"
#include "tests/support/expected_crossings.h"
#include "tests/support/program_run.h"
#include "tests/support/section_profiles.h"
#include "tools/examplejob/example_zone.h"

namespace levelslice {
namespace {

using test_support::file_exists;
using test_support::ProfileSection;
using test_support::SectionProfileFile;

constexpr const char* binary = "programs/levelslice/levelslice";
// The stop tests look for this text right after the stop's own message and a line feed, so they
// check the message and its place on the console together.
const std::string stop_line = "Stop - Program terminated.";

// The comparison is exact, without tolerance, because the ends of a run are samples copied from
// the profile files, not computed values.
struct Point3 {
  float x, y, z;
  bool operator==(const Point3&) const = default;
};

// The constant-step level list of a tool without a level band file, its
// first and last level moved in by min(gap, 0.05), as level + radius.
std::vector<chain_files::Level> rule_levels(float top, float bottom, float step, float gap, float radius) {
  std::vector<float> levels;
  const double b = double{bottom} - double{0.1f};
  // This is (top - b + step) / step cut to a whole number: top 36, bottom 2 and step 3 give 37.1 /
  // 3, so 12 levels from 36 down to 3. A top far enough below the bottom gives no pass and an
  // empty list.
  const auto passes = static_cast<long>((b - top - step) / -double{step});
  float v = top;
  // Each level is rounded to float before the next is taken from it. The level file is compared
  // exactly, so top - i * step could differ in the last digit.
  for (long i = 0; i < passes; ++i, v = static_cast<float>(double{v} - step)) levels.push_back(v);
  // The bottom gets its own level only if the last one stays more than half a step above it, or
  // more than 1.0 for steps over 2. With 36, 2 and 3 the rest is exactly 1 and nothing is added; a
  // bottom of 1 leaves 2 and is added.
  if (!levels.empty() && levels.back() - double{bottom} > std::min(std::fabs(double{step}) * 0.5, 1.0))
    levels.push_back(bottom);
  // A single level would be both first and last, so it stays where it is. Otherwise a gap of 0.01
  // turns 36 into 35.99 and 3 into 3.01, and radius 4 makes these 39.99 and 7.01.
  if (levels.size() > 1) {
    const float shift = std::min(gap, 0.05f);
    levels.front() = static_cast<float>(double{levels.front()} - shift);
    levels.back() = static_cast<float>(double{levels.back()} + shift);
  }
  std::vector<chain_files::Level> out;
  for (std::size_t i = 0; i < levels.size(); ++i)
    out.push_back({static_cast<std::int32_t>(i + 1), static_cast<float>(double{levels[i]} + radius)});
  return out;
}

// The runs of valid points of every section: first and last point each.
void add_runs(const SectionProfileFile& file, std::vector<Point3>& out) {
  for (const ProfileSection& s : file.sections) {
    if (s.c > 90000.0f) continue;
    // Holds the first and the latest valid point of the current run and is empty between runs, so
    // a marker at the start of a section, or several in a row, writes nothing.
    std::optional<std::pair<Point3, Point3>> run;
    const auto close = [&] {
      if (run) out.insert(out.end(), {run->first, run->second});
      run.reset();
    };
    for (const auto& [a, z] : s.points) {
      if (z > 90000.0f) {
        close();
        continue;
      }
      const Point3 p = file.direction == 1 ? Point3{a, s.c, z} : Point3{s.c, a, z};
      // A lone point is both ends of its run and is therefore listed twice.
      if (run) run->second = p;
      else run = std::pair{p, p};
    }
    // A run never goes on into the next section, even when no marker stands between them.
    close();
  }
}

// Reading ends at the first status other than ok, so a damaged record shortens the list instead of
// raising an error here.
std::vector<Point3> read_points(const std::string& path) {
  std::vector<Point3> out;
  services::open_unit({70, path, services::Disposition::old_file, services::Form::unformatted});
  Point3 p{};
  while (services::try_read_unformatted(70, {p.x, p.y, p.z}) == services::IoStatus::ok) out.push_back(p);
  services::close_unit(70);
  return out;
}

float lowest(const SectionProfileFile& file) {
  float z = 10000000.0f;
  for (const ProfileSection& s : file.sections)
    for (const auto& point : s.points) z = std::min(z, point.second);
  return std::min(z, 99999.0f);  // the section end records count too
}

// The constructor prepares environment, installation and safe Z file, but neither job parameters
// nor profiles: a test changes job_ first, then calls write_job and write_part, then run. The safe
// Z file is written from the default job_, so a later change of job_.tool or job_.safe_z does not
// reach it unless the test writes it again.
class LevelsliceRun : public testing::Test {
 protected:
  LevelsliceRun() : paths_(zone_.root()) {
    example_job::use_zone_environment(paths_);
    example_job::write_installation(paths_);
    example_job::write_safe_z_file(paths_, job_.tool, job_.safe_z);
  }
  void TearDown() override { services::reset_units(); }

  void write_job() { example_job::write_job_parameters(paths_, job_); }
  // The samples stay in x_ and y_, from which expect_outputs works out the expected files. A test
  // with sections of its own fills both members and calls write_profiles instead.
  void write_part(const test_support::CentreHeight& part) {
    x_ = test_support::sample_sections(part, grid, 0);
    y_ = test_support::sample_sections(part, grid, 1);
    write_profiles();
  }
  void write_profiles() {
    test_support::write_section_profile_file(paths_.tmp + "/usi.x", x_);
    test_support::write_section_profile_file(paths_.tmp + "/usi.y", y_);
  }
  test_support::ProgramRun run(const char* program = binary) { return test_support::run_program_in(zone_, program); }
  std::string tmp(const std::string& name) const { return paths_.tmp + "/" + name; }
  // The tests expect this file after a stopped run and not after a normal one, so a test with
  // several runs removes it between them.
  bool marker_kept() const { return file_exists(tmp("erreur.tmp")); }

  // Every output file of a normal run, against the rules.
  void expect_outputs(bool steep_only) {
    // The bottom is the higher of the two files' lowest heights, not the lowest of all: lows of 6
    // and 6.5 give 6.5.
    const float zmin = std::max(lowest(x_), lowest(y_));
    // The radius comes off here and goes back on in rule_levels, with a rounding to float each
    // time. Cancelling the two could change a last digit, and the level file is compared without
    // tolerance.
    const auto levels = rule_levels(static_cast<float>(double{job_.safe_z} - job_.radius),
                                    static_cast<float>(double{zmin} - job_.radius), job_.dz, job_.gap, job_.radius);
    ASSERT_GT(levels.size(), 3u);
    EXPECT_EQ(chain_files::read_level_file(tmp("level.tov")), levels);
    EXPECT_EQ(chain_files::read_step_file(tmp("opt01")), job_.spacing);

    std::vector<Point3> runs;
    add_runs(x_, runs);
    add_runs(y_, runs);
    EXPECT_EQ(read_points(tmp("usict.tmp")), runs);

    std::vector<float> cut_z;
    for (const auto& l : levels) cut_z.push_back(l.z);
    // The steepness limit is a slope, the tangent of the job angle in degrees, with 3.14159f for
    // pi: 45 degrees gives a value just under 1.
    const test_support::SliceExpectation rules{std::tan(double{job_.angle} * double{3.14159f} / 180.0), steep_only};
    // Declared outside the loop, so both calls of expected_crossings work with the same variable;
    // the order x before y matters if a call changes it.
    std::int16_t last = 0;
    int crossings = 0;
    for (const auto& [file, name] : {std::pair{&x_, "dz.x"}, {&y_, "dz.y"}}) {
      SCOPED_TRACE(name);
      const auto got = chain_files::read_crossing_file(tmp(name));
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->header.direction, file->direction);
      EXPECT_FALSE(got->last_level_open);
      std::vector<chain_files::CrossingRecord> records;
      for (const auto& level : got->levels) {
        records.insert(records.end(), level.begin(), level.end());
        crossings += static_cast<int>(level.size());
      }
      auto expected = test_support::expected_crossings(*file, cut_z, rules, last);
      // The records read back are already split into levels and carry no end records here, so
      // these leave the expected list before the two are compared one by one.
      std::erase_if(expected, [](const auto& r) { return r.is_level_end(); });
      test_support::expect_crossings_near(records, expected, 1e-3f);
      // A level without crossings must still have its place in the file, because level and group
      // are matched by position.
      EXPECT_EQ(got->levels.size(), levels.size());
    }
    // Without this, a run that found nothing on a part expected to give nothing would pass.
    EXPECT_GT(crossings, 0);
  }

  // leveltrace after this run: every traced point lies at its level's Z on
  // a section line, and the part's height passes through that Z along the
  // line within one sample step of it (the samples lie on the part, the
  // crossing between two of them). Every level crossed on several sections
  // has pieces (the few points of a waterline smaller than the spacing may
  // all be isolated ones).
  void expect_traced_on_waterline(const test_support::CentreHeight& part) {
    const auto r = run("programs/leveltrace/leveltrace");
    ASSERT_EQ(r.status, 0) << r.console;
    std::string why;
    const auto traced = leveltrace::test_support::read_contour_results(paths_.tmp, &why);
    ASSERT_TRUE(traced.has_value()) << why;
    const auto levels = chain_files::read_level_file(tmp("level.tov"));
    const auto dz_x = chain_files::read_crossing_file(tmp("dz.x"));
    ASSERT_TRUE(levels && dz_x);
    ASSERT_EQ(dz_x->levels.size(), levels->size());
    int points = 0;
    for (const chain_files::Level& level : *levels) {
      SCOPED_TRACE(testing::Message() << "level " << level.index << " at " << level.z);
      const leveltrace::test_support::TracedLevel* l = traced->level(level.index);
      // Level numbers start at 1 and the groups at 0. From 8 crossings in dz.x on, the level must
      // have been traced; below that it may be absent, and the loop goes on to the next one.
      if (dz_x->levels[static_cast<std::size_t>(level.index - 1)].size() >= 8) {
        EXPECT_NE(l, nullptr);
      }
      if (l == nullptr) continue;
      for (const auto& piece : l->pieces) {
        for (const auto& p : piece.points) {
          ++points;
          // Exact on purpose: a traced point takes over the Z of its level as it stands in the
          // level file.
          EXPECT_EQ(p.z, level.z);
          EXPECT_TRUE(p.attribute == 0 || p.attribute == 1);
          EXPECT_TRUE(passes_through(part, p.x, p.y, level.z)) << p.x << " " << p.y;
        }
      }
    }
    EXPECT_GT(points, 0);
  }

  // Along the section line through (x, y) (x = c, y along it, or y = c, x
  // along it), within one sample step on either side, the height is both
  // at or above z and at or below it.
  static bool passes_through(const test_support::CentreHeight& part, float x, float y, float z) {
    // The exact test for 0 works because the section positions are small whole numbers: 24 lies on
    // a line, 25 leaves 1 and does not.
    const auto on_line = [](float v) { return std::fmod(double{v} - grid.first_c, grid.step_c) == 0.0; };
    const auto crosses = [&](bool along_y) {
      double low = 1e30, high = -1e30;
      // Tries 201 places from one sample step before the point to one after it. Places where the
      // part has no height are passed over; if none has one, low stays above high and the result
      // is false.
      for (int i = -100; i <= 100; ++i) {
        const double t = i * 0.01 * grid.step_a;
        const auto h = along_y ? part(x, y + t) : part(x + t, y);
        if (!h) continue;
        low = std::min(low, *h);
        high = std::max(high, *h);
      }
      return low <= z && z <= high;
    };
    // A point where two section lines meet needs only one of them to pass through the level.
    return (on_line(x) && crosses(true)) || (on_line(y) && crosses(false));
  }

  // 26 sections 2 apart and 51 points 1 apart both cover 0 to 50, so the parts centred at 25 lie
  // in the middle. The section distance equals the spacing in job_.
  static constexpr test_support::SectionGrid grid{0.0, 2.0, 26, 0.0, 1.0, 51};
  // Must stay before paths_: members are initialized in the order of their declaration, and paths_
  // is built from zone_.root().
  test_support::WorkZone zone_;
  example_job::ZonePaths paths_;
  example_job::JobSettings job_{.tool = 3, .radius = 4.0f, .spacing = 2.0f, .gap = 0.01f, .dz = 3.0f,
                                .safe_z = 40.0f};
  SectionProfileFile x_, y_;
};

TEST_F(LevelsliceRun, PartsUnderBallAndTorus) {
  using test_support::Tool;
  const struct {
    const char* name;
    test_support::CentreHeight part;
  } parts[] = {
      {"hemisphere, ball", test_support::hemisphere_on_plane(25, 25, 18, 2, Tool{4, 0})},
      {"hemisphere, torus", test_support::hemisphere_on_plane(25, 25, 18, 2, Tool{4, 3})},
      {"bowl, ball", test_support::bowl_pocket(25, 25, 20, 30, Tool{4, 0})},
      {"box, torus", test_support::box_on_plane({10, 12, 38, 30, 22}, 1, Tool{4, 2})},
      {"cylindrical pocket, torus", test_support::cylinder_pocket(25, 25, 15, 30, 12, Tool{4, 2})},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.name);
    // All parts share one work zone, so the marker goes first and each part is judged by its own
    // run.
    std::filesystem::remove(tmp("erreur.tmp"));
    write_job();
    write_part(p.part);
    const auto r = run();
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(marker_kept());
    expect_outputs(false);
    expect_traced_on_waterline(p.part);
    EXPECT_FALSE(marker_kept());
  }
}

TEST_F(LevelsliceRun, ConsoleOfARunWithTheSafeZFromTheZmaFile) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  // The two runs must share the zone: the first takes the safe Z from the ".zma" file and leaves a
  // journal entry, which the second one then finds.
  const auto first = run();
  ASSERT_EQ(first.status, 0);
  const std::string zma = paths_.zone + "/outil3.zma";
  // The figures follow from the fixture: 26 sections, safe Z 40, lowest centre height 6 (plane at
  // 2 plus ball radius 4) and the 12 levels that rule_levels counts from 36 down to 3.
  const std::string start = "   \nZ-level slicing of the section profiles\n    \n !!! attention vous utilisez outil.zma !!!" +
                            zma + "\n    \n    \nsection  nb :    26    40.00     6.00   12\n   ";
  EXPECT_EQ(first.console.substr(0, start.size()), start);
  EXPECT_TRUE(file_exists(paths_.zone + "/outil3.inf"));  // copied into the journal
  const auto second = run();
  EXPECT_EQ(second.console.find("outil.zma"), std::string::npos);  // found in the journal now
}

// With neither journal entry nor ".zma" file there is no top for the
// levels: a stop, and no level file of an earlier job is left behind.
TEST_F(LevelsliceRun, WithoutASafeZTheRunStops) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  // The constructor wrote this file; the journal has no entry yet because no run came before.
  std::filesystem::remove(paths_.zone + "/outil3.zma");
  std::ofstream(tmp("level.tov")) << " 1 10.0\r\n";
  const auto r = run();
  test_support::expect_program_stop(r, paths_.tmp,
                                    "Safe Z of tool 3 missing: no journal entry and no file " + paths_.zone + "/outil3.zma");
  EXPECT_FALSE(file_exists(tmp("level.tov")));
  EXPECT_FALSE(file_exists(tmp("dz.x")));
}

// Whatever stops the run, no level, crossing or step file of an earlier
// job is left for the programs after this one.
TEST_F(LevelsliceRun, AStopLeavesNoOutputOfAnEarlierJob) {
  // Kept because a case may change job_ itself; every round starts again from this copy.
  const example_job::JobSettings job = job_;
  const struct {
    const char* what;
    std::function<void()> spoil;
    std::string message;
  } cases[] = {
      {"no job parameter file", [this] { std::filesystem::remove(tmp("outil.par")); },
       "job parameter file outil.par is missing"},
      {"tool radius 0",
       [this] {
         job_.radius = 0.0f;
         write_job();
       },
       "tool radius <= 0 : job parameter 3"},
      {"no profile file", [this] { std::filesystem::remove(tmp("usi.y")); }, "usi.y not found !"},
  };
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tmp("erreur.tmp"));
    // Everything is restored and the old outputs are planted before spoil runs, so each round has
    // exactly one thing wrong. Spoiling earlier would be undone by write_job or write_profiles.
    job_ = job;
    write_job();
    write_profiles();
    for (const char* old : {"level.tov", "dz.x", "dz.y", "opt01"}) std::ofstream(tmp(old)) << "an earlier job";
    c.spoil();
    test_support::expect_program_stop(run(), paths_.tmp, c.message);
    for (const char* old : {"level.tov", "dz.x", "dz.y", "opt01"}) EXPECT_FALSE(file_exists(tmp(old))) << old;
  }
}

// Levels too many to count would leave the level file empty: a job cut on
// nothing, with status 0.
TEST_F(LevelsliceRun, ASafeZTooFarAboveThePartStops) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  // Replaces the file from the constructor. With step 3 the count would be about 3.3E+29, beyond
  // even a 64-bit integer.
  example_job::write_safe_z_file(paths_, job_.tool, 1.0e30f);
  test_support::expect_program_stop(run(), paths_.tmp,
                                    "Safe Z 1.0E+30 of tool 3: too far above the part to count its levels");
  EXPECT_FALSE(file_exists(tmp("level.tov")));
}

TEST_F(LevelsliceRun, CornerMarkerKeepsOnlySteepCrossings) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 3}));
  // The file is empty: its presence alone limits the crossings to the steep ones.
  std::ofstream(tmp("corner.tmp")) << "";
  ASSERT_EQ(run().status, 0);
  expect_outputs(true);
}

TEST_F(LevelsliceRun, RunEndsSkipEverySectionWithoutPointsAndBreakAtMissingHeights) {
  write_job();
  const float m = test_support::profile_marker;
  // In the section at x = 1 the marker at y = 1 splits the points: y = 0 stands alone and is
  // written twice, y = 2 to 3 forms the second run. The sections with a marker for c add nothing,
  // at the start or in between.
  x_ = {0.0f, 0, {{m, {}}, {1.0f, {{0, 5}, {1, m}, {2, 4}, {3, 3}}}, {m, {}}, {2.0f, {{0, 6}, {1, 7}}}}};
  y_ = {0.0f, 1, {{m, {}}, {4.0f, {{0, 8}}}}};
  write_profiles();
  ASSERT_EQ(run().status, 0);
  EXPECT_EQ(read_points(tmp("usict.tmp")),
            (std::vector<Point3>{{1, 0, 5}, {1, 0, 5}, {1, 2, 4}, {1, 3, 3}, {2, 0, 6}, {2, 1, 7}, {0, 4, 8}, {0, 4, 8}}));
}

TEST_F(LevelsliceRun, NoValidPointEndsNormallyAndRemovesTheOldLevelAndCrossingFiles) {
  write_job();
  const float m = test_support::profile_marker;
  x_ = {0.0f, 0, {{1.0f, {{0, m}, {1, m}}}}};
  y_ = {0.0f, 1, {{1.0f, {{0, m}}}}};
  write_profiles();
  for (const char* old : {"level.tov", "dz.x", "dz.y"}) std::ofstream(tmp(old)) << "an earlier job";
  const auto r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("zmin > 9999"), std::string::npos);
  EXPECT_FALSE(marker_kept());
  for (const char* old : {"level.tov", "dz.x", "dz.y"}) EXPECT_FALSE(file_exists(tmp(old))) << old;
  // The step file is still written on this path, unlike the level and crossing files.
  EXPECT_EQ(chain_files::read_step_file(tmp("opt01")), job_.spacing);
  EXPECT_TRUE(read_points(tmp("usict.tmp")).empty());
}

// A difference file: its unused header, then polylines of (x, y) points
// closed by a separator.
void write_difference_file(const std::string& path, const std::vector<std::vector<std::pair<float, float>>>& lines) {
  services::open_unit({71, path, services::Disposition::new_file, services::Form::unformatted});
  services::write_unformatted(71, {0.0f, 0.0f});
  for (const auto& line : lines) {
    for (const auto& [x, y] : line) services::write_unformatted(71, {x, y, 0.0f});
    services::write_unformatted(71, {99999.0f, 99999.0f, 0.0f});
  }
  services::close_unit(71);
}

TEST_F(LevelsliceRun, DifferenceModeMarksSteepOnlyOnTheDifferenceSegments) {
  // Operation 510 switches the difference mode on; it has to be set before write_job puts it into
  // the parameter file.
  job_.operation = 510;
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  // Section x = 24 of the first file over its whole length (a polyline
  // counts as the segment from its first to its last point), section y = 30
  // of the second one only up to x = 25.
  write_difference_file(tmp("diff1.res"), {{{24, 0}, {24, 20}, {24, 50}}});
  write_difference_file(tmp("diff2.res"), {{{0, 30}, {25, 30}}});
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.console;
  // Fewer point records than the table holds: every section, spacing 0.15.
  EXPECT_EQ(chain_files::read_step_file(tmp("opt01")), 0.15f);

  const auto levels = chain_files::read_level_file(tmp("level.tov"));
  ASSERT_TRUE(levels.has_value());
  std::vector<float> cut_z;
  for (const auto& l : *levels) cut_z.push_back(l.z);
  const test_support::SliceExpectation rules{std::tan(double{job_.angle} * double{3.14159f} / 180.0), false};
  std::int16_t last = 0;
  int kept = 0, dropped = 0;
  for (const auto& [file, name] : {std::pair{&x_, "dz.x"}, {&y_, "dz.y"}}) {
    SCOPED_TRACE(name);
    const auto got = chain_files::read_crossing_file(tmp(name));
    ASSERT_TRUE(got.has_value());
    std::vector<chain_files::CrossingRecord> records;
    for (const auto& level : got->levels) records.insert(records.end(), level.begin(), level.end());
    auto expected = test_support::expected_crossings(*file, cut_z, rules, last);
    std::erase_if(expected, [](const auto& c) { return c.is_level_end(); });
    for (auto& c : expected) {
      // The x file is held against the line x = 24 of diff1.res, the y file against y = 30 up to x
      // = 25 of diff2.res. A crossing at y = 30, x = 40 is therefore off the segment.
      const bool on = file == &x_ ? c.x == 24.0f : c.y == 30.0f && c.x <= 25.0f;
      // Counts before the next line clears the attribute; afterwards a steep crossing off the
      // segments could no longer be told from a flat one.
      if (c.attribute == 1) ++(on ? kept : dropped);
      if (!on) c.attribute = 0;
    }
    test_support::expect_crossings_near(records, expected, 1e-3f);
  }
  EXPECT_GT(kept, 0);
  // Shows that the part has steep crossings away from the segments; otherwise the clearing of
  // their marks would go untested.
  EXPECT_GT(dropped, 0);
}

TEST_F(LevelsliceRun, DifferenceModeWithoutItsDifferenceFileStops) {
  job_.operation = 510;
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  const auto r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(marker_kept());
  // The message names diff.res without a number, although the mode reads diff1.res and diff2.res.
  EXPECT_NE(r.console.find("diff.res not found !\n" + stop_line), std::string::npos) << r.console;
  EXPECT_FALSE(file_exists(tmp("dz.x")));
}

TEST_F(LevelsliceRun, MissingProfileFileStopsWithItsName) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  for (const char* name : {"usi.x", "usi.y"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(tmp("erreur.tmp"));
    // Both files are written again in each round, so the one removed in the round before is back
    // and only the named one is missing.
    write_profiles();
    std::filesystem::remove(tmp(name));
    const auto r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(marker_kept());
    EXPECT_NE(r.console.find(std::string(name) + " not found !\n" + stop_line), std::string::npos) << r.console;
    EXPECT_NE(test_support::file_bytes(tmp("tslerror.prg")).find(std::string(name) + " not found !"),
              std::string::npos);
  }
}

TEST_F(LevelsliceRun, EmptyProfileFileIsAReadErrorAndStaysEmpty) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  std::ofstream(tmp("usi.x"), std::ios::binary | std::ios::trunc);
  const auto r = run();
  // A read error ends with status 2, while the stops with a message of the program's own end with
  // 1.
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_TRUE(marker_kept());
  EXPECT_NE(r.console.find("usi.x\": not an unformatted sequential file"), std::string::npos) << r.console;
  EXPECT_EQ(std::filesystem::file_size(tmp("usi.x")), 0u);
}

TEST_F(LevelsliceRun, ZoneDataBaseThatCannotBeReadStopsInsteadOfCuttingAtScaleOne) {
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  auto image = records::testing::CodedImage().real("EC", 2.0f).bytes();
  image[8] = 0x40;  // the header names a last record past the end
  image[9] = 0x1f;
  records::testing::write_bytes(paths_.zone + "/zone.inf", image);
  const auto r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(marker_kept());
  EXPECT_NE(r.console.find("zone.inf : work-zone data base cannot be read (status -25)\n" + stop_line),
            std::string::npos)
      << r.console;
  EXPECT_FALSE(file_exists(tmp("level.tov")));
  // The run must leave a data base it cannot read byte for byte as it was.
  EXPECT_EQ(records::testing::read_bytes(paths_.zone + "/zone.inf"), image);
}

TEST_F(LevelsliceRun, JobWithoutSectionSpacingStops) {
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  for (const bool missing_file : {true, false}) {
    SCOPED_TRACE(missing_file);
    std::filesystem::remove(tmp("erreur.tmp"));
    std::filesystem::remove(tmp("opt01"));
    job_.spacing = 0.0f;
    // The first round has no parameter file at all; the second writes one with spacing 0, so the
    // two stops are told apart by their message.
    if (missing_file) std::filesystem::remove(tmp("outil.par"));
    else write_job();
    const auto r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(marker_kept());
    // Without the parameter file the stop names the file, not parameter 7.
    const std::string message =
        missing_file ? "job parameter file outil.par is missing" : "section spacing <= 0 : job parameter 7";
    EXPECT_NE(r.console.find(message + "\n" + stop_line), std::string::npos) << r.console;
    EXPECT_FALSE(file_exists(tmp("opt01")));
  }
}

TEST_F(LevelsliceRun, ToolNumberOutOfRangeStops) {
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  write_job();
  std::string text = test_support::file_bytes(tmp("outil.par"));
  const std::size_t line2 = text.find("\r\n") + 2;
  // The new text has the same 14 characters as the field it replaces, so the rest of the file
  // keeps its place. The value is far beyond a 32-bit integer.
  text.replace(line2, 14, "       3.0E+12");  // parameter 2
  std::ofstream(tmp("outil.par"), std::ios::binary) << text;
  const auto r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("job parameter 2 out of range\n" + stop_line), std::string::npos) << r.console;
}

TEST_F(LevelsliceRun, LeveltraceRunsOnTheResult) {
  // A build of levelslice alone has no leveltrace to start, so the test is skipped there instead
  // of failing.
  if (!file_exists(std::string(std::getenv("ZL_BINARY_DIR")) + "/programs/leveltrace/leveltrace"))
    GTEST_SKIP() << "no leveltrace in this build";
  write_job();
  write_part(test_support::hemisphere_on_plane(25, 25, 18, 2, {4, 0}));
  ASSERT_EQ(run().status, 0);
  const auto r = test_support::run_program_in(zone_, "programs/leveltrace/leveltrace");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(marker_kept());
  EXPECT_TRUE(file_exists(tmp("tslcon.tab")));
  EXPECT_GT(std::filesystem::file_size(tmp("tslcon.res")), 16u);
}

}  // namespace
}  // namespace levelslice
