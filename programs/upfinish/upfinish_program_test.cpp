// The built upfinish run as a process in a scratch work zone: a roof of
// two inclined facets, the tool's section profiles over it, and the job
// parameters written by the test. The result file is read back: every
// cutting run climbs its section, the first pass up the near flank, the
// second up the far one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "facets/facet_test_support.h"
#include "facets/move_kind.h"
#include "geometry/job_parameters.h"
#include "geometry/parameter_file.h"
#include "programs/upfinish/profile.h"
#include "records/zone_images.h"
#include "services/library_profile.h"
#include "tests/support/program_run.h"
#include "tests/support/section_profiles.h"
#include "tools/examplejob/example_zone.h"

namespace upfinish {
namespace {

namespace move_kind = facets::move_kind;
using test_support::file_exists;

constexpr float ridge = 10.0f;
constexpr float safe_z = 60.0f;

struct ResultPoint {
  float x, y, z;
  int kind;
};

class UpfinishRun : public testing::Test {
 protected:
  UpfinishRun() : paths_(zone_.root()), previous_(std::filesystem::current_path()) {
    example_job::use_zone_environment(paths_);
    example_job::write_installation(paths_);
    example_job::write_safe_z_file(paths_, 1, safe_z);
    services::set_library_profile(profile);
    write_parameters();
    write_roof();
    // The result file lies in the current directory.
    std::filesystem::current_path(paths_.root);
  }
  ~UpfinishRun() override {
    std::filesystem::current_path(previous_);
    services::reset_units();
    services::reset_library_profile();
  }

  void write_parameters() {
    geometry::JobParameters p(profile.job_parameters.count);
    p.value(2) = 1.0f;    // tool
    p.value(3) = 1.0f;    // radius
    p.value(14) = 20.0f;  // progress range in x
    p.value(20) = 1.0f;   // clearance
    p.value(21) = 1.0f;   // approach side
    p.value(43) = 2.0f;   // widest bridged valley
    p.value(48) = 1.0f;   // deepest bridged valley
    geometry::writeparfile(paths_.tmp + "/outil.par", p);
  }

  // z = y up to the ridge at y 10, then down to 0 at y 20, for x 0..20.
  void write_roof() {
    const float n = static_cast<float>(1.0 / std::sqrt(2.0));
    facets::testing::BaseBuilder b;
    b.group(b.entity(1.0f), {{{0, -n, n}, {{0, 0, 0}, {20, 0, 0}, {20, 10, 10}, {0, 10, 10}, {0, 0, 0}}},
                             {{0, n, n}, {{0, 10, 10}, {20, 10, 10}, {20, 20, 0}, {0, 20, 0}, {0, 10, 10}}}});
    b.write(paths_.zone);
  }

  // Sections at x 2, 6, ..., 18: the ball's centre over the roof, sampled
  // every 1.0 along y.
  void write_profiles() {
    test_support::SectionProfileFile file;
    for (float x = 2.0f; x < 20.0f; x += 4.0f) {
      test_support::ProfileSection section{x, {}};
      for (int k = 0; k <= 20; ++k) {
        const double y = k;
        const double z = ridge - std::fabs(y - ridge) + std::sqrt(2.0);
        section.points.push_back({static_cast<float>(y), static_cast<float>(z)});
      }
      file.sections.push_back(section);
      // A section without a coordinate holds no point records.
      if (x == 6.0f) file.sections.push_back({test_support::profile_marker, {}});
    }
    test_support::write_section_profile_file(paths_.zone + "/outil1.usi", file);
  }

  std::vector<ResultPoint> result_points(float& radius, int& direction) const {
    std::ifstream in(paths_.root + "/outil.res");
    std::string line;
    std::getline(in, line);
    radius = std::stof(line.substr(0, 10));
    direction = std::stoi(line.substr(10, 10));
    std::vector<ResultPoint> points;
    while (std::getline(in, line) && line.size() >= 36)
      points.push_back({std::stof(line.substr(0, 10)), std::stof(line.substr(10, 10)), std::stof(line.substr(20, 10)),
                        std::stoi(line.substr(30, 6))});
    return points;
  }

  test_support::ProgramRun run() { return test_support::run_program_in(zone_, "programs/upfinish/upfinish"); }

  test_support::WorkZone zone_;
  example_job::ZonePaths paths_;
  std::filesystem::path previous_;
};

// The title is the whole line of the console text file, blanks and all,
// after two lines of one blank and before a third.
TEST_F(UpfinishRun, TheTitleIsTheWholeTextLine) {
  write_profiles();
  const test_support::ProgramRun result = run();
  ASSERT_EQ(result.status, 0) << result.console;
  const std::string title = " \n \ntext 192" + std::string(70 - 8, ' ') + "\n \n";
  EXPECT_NE(result.console.find(title), std::string::npos) << result.console;
}

TEST_F(UpfinishRun, EveryCutClimbsItsSectionAndBothFlanksAreCut) {
  write_profiles();
  const test_support::ProgramRun result = run();
  ASSERT_EQ(result.status, 0) << result.console;
  EXPECT_FALSE(file_exists(paths_.tmp + "/erreur.tmp"));

  float radius = 0.0f;
  int direction = -1;
  const std::vector<ResultPoint> points = result_points(radius, direction);
  EXPECT_EQ(radius, 1.0f);
  EXPECT_EQ(direction, 0);
  ASSERT_FALSE(points.empty());

  int near_flank = 0;
  int far_flank = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ResultPoint& p = points[k];
    if (p.kind != move_kind::cut) continue;
    const ResultPoint& before = points[k - 1];
    ASSERT_NE(before.kind, move_kind::clearance) << k;
    EXPECT_EQ(before.x, p.x) << k;
    EXPECT_GE(p.z, before.z - 0.001f) << k;  // never downward
    if (p.y != ridge) (p.y < ridge ? near_flank : far_flank) += 1;
    // On the profile: 1.414 above the roof.
    EXPECT_NEAR(p.z, ridge - std::fabs(p.y - ridge) + 1.414f, 0.002f) << k;
  }
  // Each flank of the five sections from its first point to the ridge.
  EXPECT_EQ(near_flank, 5 * 9);
  EXPECT_EQ(far_flank, 5 * 9);
  // Every move away from a run goes up first, and the path ends at the safe Z.
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (points[k].kind == move_kind::clearance && points[k - 1].kind != move_kind::clearance) {
      EXPECT_GE(points[k].z, points[k - 1].z) << k;
    }
  }
  EXPECT_EQ(points.back().z, safe_z);
  EXPECT_EQ(points.back().kind, move_kind::clearance);
}

TEST_F(UpfinishRun, AFacetBaseThatCannotBeLoadedStopsTheRun) {
  write_profiles();
  std::filesystem::remove(paths_.zone + "/base.dim");
  const test_support::ProgramRun result = run();
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.console.find("PROBLEME AVEC inibase"), std::string::npos) << result.console;
  EXPECT_TRUE(file_exists(paths_.tmp + "/erreur.tmp"));
}

// Without the tool's safe Z no pass can see the part: the run stops.
TEST_F(UpfinishRun, WithoutASafeZTheRunStops) {
  write_profiles();
  std::filesystem::remove(paths_.zone + "/outil1.zma");
  const test_support::ProgramRun result = run();
  test_support::expect_program_stop(
      result, paths_.tmp, "Safe Z of tool 1 missing: no journal entry and no file " + paths_.zone + "/outil1.zma");
  EXPECT_FALSE(file_exists(paths_.root + "/outil.res"));
}

// A safe Z read from the ".zma" file is used even when the journal cannot
// take it: one that cannot be written (reported), or one left empty by a
// killed run (set aside and made anew). Both passes run on the part.
TEST_F(UpfinishRun, ASafeZReadButNotCopiedIntoTheJournalIsUsed) {
  write_profiles();
  const test_support::ProgramRun normal = run();
  ASSERT_EQ(normal.status, 0) << normal.console;
  const std::string expected = test_support::file_bytes(paths_.root + "/outil.res");
  const std::string journal = paths_.zone + "/outil1.inf";
  const std::string not_written = "Safe Z of tool 1 not written into its journal " + journal;

  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "empty journal" : "journal that cannot be written");
    std::filesystem::remove(journal);
    std::filesystem::remove(journal + ".bad");
    if (writable) std::ofstream(journal).flush();
    else std::filesystem::create_directory(journal);
    const test_support::ProgramRun result = run();
    ASSERT_EQ(result.status, 0) << result.console;
    EXPECT_EQ(test_support::file_bytes(paths_.root + "/outil.res"), expected);
    EXPECT_EQ(result.console.find(not_written) != std::string::npos, !writable) << result.console;
    EXPECT_EQ(file_exists(journal + ".bad"), writable);
    if (!writable) {
      EXPECT_NE(test_support::file_bytes(paths_.tmp + "/tslerror.prg").find(not_written), std::string::npos);
      std::filesystem::remove(journal);
    }
  }
}

// At a part scale of 2 the parameters are lengths twice their written
// value; written as 999, the valley limits still ask for one pass, every
// run climbing forward along its section.
TEST_F(UpfinishRun, ValleyLimitsWrittenAsNineNineNineGiveOnePassAtAnyPartScale) {
  write_profiles();
  records::testing::CodedImage zone;
  zone.real("EC", 2.0f);
  records::testing::write_bytes(paths_.zone + "/zone.inf", zone.bytes());
  geometry::JobParameters p(profile.job_parameters.count);
  geometry::readparfile(paths_.tmp + "/outil.par", p);
  p.value(43) = 999.0f;
  p.value(48) = 999.0f;
  geometry::writeparfile(paths_.tmp + "/outil.par", p);
  const test_support::ProgramRun result = run();
  ASSERT_EQ(result.status, 0) << result.console;
  float radius = 0.0f;
  int direction = -1;
  const std::vector<ResultPoint> points = result_points(radius, direction);
  ASSERT_FALSE(points.empty());
  int cuts = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (points[k].kind != move_kind::cut) continue;
    ++cuts;
    EXPECT_GE(points[k].y, points[k - 1].y) << k;
  }
  EXPECT_GT(cuts, 0);
}

// Sections that fall from their first point give the first pass nothing:
// the path's first approach, in the second pass, still comes down from
// the safe Z.
TEST_F(UpfinishRun, APathThatStartsInTheSecondPassComesDownFromTheSafeZ) {
  test_support::SectionProfileFile file;
  for (const float x : {4.0f, 8.0f}) {
    test_support::ProfileSection section{x, {}};
    for (int k = 0; k <= 10; ++k) section.points.push_back({static_cast<float>(10 + k), static_cast<float>(12 - k)});
    file.sections.push_back(section);
  }
  test_support::write_section_profile_file(paths_.zone + "/outil1.usi", file);
  const test_support::ProgramRun result = run();
  ASSERT_EQ(result.status, 0) << result.console;
  float radius = 0.0f;
  int direction = -1;
  const std::vector<ResultPoint> points = result_points(radius, direction);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points[0].z, safe_z);
  EXPECT_EQ(points[0].kind, move_kind::clearance);
  EXPECT_EQ(points[1].kind, move_kind::clearance);
  EXPECT_EQ(points[1].x, points[0].x);
  EXPECT_EQ(points[1].y, points[0].y);
  EXPECT_LT(points[1].z, safe_z);
}

// With nothing to cut there is no path: the result holds its header only.
TEST_F(UpfinishRun, NoSectionToCutLeavesTheHeaderAlone) {
  for (const bool with_sections : {false, true}) {
    SCOPED_TRACE(with_sections);
    test_support::SectionProfileFile file;
    // A section of one point has nothing to climb.
    if (with_sections) file.sections.push_back({5.0f, {{3.0f, 4.0f}}});
    test_support::write_section_profile_file(paths_.zone + "/outil1.usi", file);
    const test_support::ProgramRun result = run();
    ASSERT_EQ(result.status, 0) << result.console;
    std::ifstream in(paths_.root + "/outil.res", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "      1.00         0\r\n");
  }
}

// The profile file is an input: whatever it holds, the run leaves it byte
// for byte as it was. Heights that are no number stop the run, naming it.
TEST_F(UpfinishRun, TheProfileFileIsLeftAsItIsAndNaNHeightsStop) {
  const std::string usi = paths_.zone + "/outil1.usi";
  std::ofstream(usi, std::ios::binary | std::ios::trunc);
  run();
  EXPECT_EQ(std::filesystem::file_size(usi), 0u);

  std::filesystem::remove(paths_.tmp + "/erreur.tmp");
  test_support::SectionProfileFile file;
  file.sections.push_back({2.0f, {{0.0f, std::nanf("")}, {1.0f, std::nanf("")}}});
  test_support::write_section_profile_file(usi, file);
  const std::string before = test_support::file_bytes(usi);
  const test_support::ProgramRun result = run();
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.console.find("outil1.usi\": value is not a finite number"), std::string::npos) << result.console;
  EXPECT_TRUE(file_exists(paths_.tmp + "/erreur.tmp"));
  EXPECT_EQ(test_support::file_bytes(usi), before);
}

// A run that stops leaves no result file: neither an earlier job's nor a
// header alone, which would read as a job with nothing to cut.
TEST_F(UpfinishRun, AStopLeavesNoResultFile) {
  const struct {
    const char* what;
    std::function<void(const example_job::ZonePaths&)> spoil;
    std::string message;
  } cases[] = {
      {"no job parameter file",
       [](const example_job::ZonePaths& p) { std::filesystem::remove(p.tmp + "/outil.par"); },
       "job parameter file outil.par is missing"},
      {"no facet base", [](const example_job::ZonePaths& p) { std::filesystem::remove(p.zone + "/base.dim"); },
       "PROBLEME AVEC inibase"},
      {"a tool frame file that does not read",
       [](const example_job::ZonePaths& p) {
         std::ofstream(p.zone + "/outil1.mul", std::ios::binary) << "a matrix\r\n1 2\r\nno numbers\r\n";
       },
       "tool frame file " + paths_.zone + "/outil1.mul cannot be read"},
  };
  write_profiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(paths_.tmp + "/erreur.tmp");
    write_parameters();
    write_roof();
    std::filesystem::remove(paths_.zone + "/outil1.mul");
    ASSERT_EQ(run().status, 0);
    ASSERT_TRUE(file_exists(paths_.root + "/outil.res"));
    c.spoil(paths_);
    test_support::expect_program_stop(run(), paths_.tmp, c.message);
    EXPECT_FALSE(file_exists(paths_.root + "/outil.res"));
  }
}

TEST_F(UpfinishRun, AMissingSectionProfileFileStopsWithItsName) {
  const test_support::ProgramRun result = run();
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.console.find("outil1.usi not found !"), std::string::npos) << result.console;
  EXPECT_NE(result.console.find("Stop - Program terminated."), std::string::npos);
  EXPECT_TRUE(file_exists(paths_.tmp + "/erreur.tmp"));
  EXPECT_FALSE(file_exists(paths_.root + "/outil.res"));
}

}  // namespace
}  // namespace upfinish
