/*
 * Checks slicing and section loading end to end through real files in a test directory. The
 * slicing tests write a profile, run slice_direction and read the crossing file back, comparing it
 * with an independent interpolation in double or with another run's records. The loading tests
 * call loadsec directly and inspect the ranges and the point table, including a randomized
 * comparison of kept records with a second reading of the file.
 */
#include "programs/levelslice/section_slicing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "programs/levelslice/run_ends.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "tests/support/section_profiles.h"

namespace levelslice {
namespace {

using test_support::ProfileSection;
using test_support::SectionProfileFile;

class SectionSlicing : public services::testing::IoTest {
 protected:
  // A hemisphere of radius 10 on the plane z = 0 under a ball of radius 2,
  // in sections at constant x; no sample lies exactly on a cut height.
  SectionProfileFile hemisphere() const {
    const auto part = test_support::hemisphere_on_plane(0.0, 0.0, 10.0, 0.0, {2.0, 0.0});
    // The grid has 15 sections at x = -14, -12, ... 14 with 29 points each at y = -14 ... 14, 435
    // points in all. Later tests rely on these numbers and on x = 0 and x = 4 being sections.
    return test_support::sample_sections(part, {-14.0, 2.0, 15, -14.0, 1.0, 29}, 0);
  }

  DirectionJob job(std::int32_t memory_points = default_memory_points) {
    DirectionJob j;
    j.direction = 1;
    j.files = slice_files(dir(), 1);
    // cut_z is a span over cut_z_, not a copy. A test that wants other heights must replace cut_z_
    // before it calls job(), or the span may point at released storage.
    j.cut_z = cut_z_;
    j.tan_a = 1.5f;
    j.memory_points = memory_points;
    return j;
  }

  struct Crossings {
    float h = 0.0f;
    std::int32_t direction = -1;
    std::vector<CrossingRecord> records;
  };
  Crossings read_crossings(const std::string& path) {
    Crossings out;
    services::open_unit({40, path, services::Disposition::old_file, services::Form::unformatted});
    chain_files::CrossingHeader header;
    EXPECT_EQ(chain_files::read_crossing_header(40, header), services::IoStatus::ok);
    out.h = header.value;
    out.direction = header.direction;
    CrossingRecord r;
    while (chain_files::read_crossing(40, r) == services::IoStatus::ok) out.records.push_back(r);
    services::close_unit(40);
    return out;
  }

  // The attribute is passed by value, so each run starts from the given value and nothing carries
  // over from an earlier run in the same test. The profile is written anew each time, and the
  // crossing file read back is the one this job names.
  Crossings run(const SectionProfileFile& profile, DirectionJob j, std::int16_t attribute = 0) {
    test_support::write_section_profile_file(j.files.profile, profile);
    EXPECT_EQ(slice_direction(j, attribute), SliceStatus::ok);
    return read_crossings(j.files.crossing);
  }

  std::vector<float> levels_ = {9.5f, 6.5f, 3.5f, 0.5f};
  // Must stay declared after levels_, because members are initialized in declaration order and
  // this one reads levels_. The heights are 11.5, 8.5, 5.5 and 2.5.
  std::vector<float> cut_z_ = cut_heights(levels_, 2.0f);
  services::testing::ConsoleCapture console_;
};

// The crossings the written samples give by linear interpolation, worked
// out in double from the file's sections.
std::vector<CrossingRecord> interpolated(const SectionProfileFile& profile, const std::vector<float>& cut_z,
                                         double tan_a) {
  std::vector<CrossingRecord> out;
  // Kept outside the level loop: a level without crossings closes with the attribute of the last
  // crossing of an earlier level, as in slice_levels.
  std::int16_t last = 0;
  for (const float z : cut_z) {
    for (const ProfileSection& s : profile.sections) {
      for (std::size_t j = 1; j < s.points.size(); ++j) {
        const auto [a0, z0] = s.points[j - 1];
        const auto [a1, z1] = s.points[j];
        // Both comparisons are strict, so a sample equal to the cut height gives no crossing here.
        // The raising rule of the real code is not modelled, which is why the profile must have no
        // sample on a cut height; missing heights are not recognized either.
        if (!((z0 < z && z < z1) || (z1 < z && z < z0))) continue;
        const double u = (double{z} - z0) / (double{z1} - z0);
        last = std::fabs((double{z1} - z0) / (double{a1} - a0)) >= tan_a ? 1 : 0;
        // Kind 2 is a rising segment and 1 a falling one. From (0, 4) to (1, 3) at z = 3.5, u is
        // 0.5, the crossing lies at 0.5 along the section, the kind is 1, and the slope of 1 gives
        // attribute 0 for a tangent of 1.5. The section coordinate is put in x whatever the
        // direction.
        out.push_back({s.c, static_cast<float>(a0 + u * (double{a1} - a0)), z, z0 < z1 ? 2 : 1, last});
      }
    }
    out.push_back(level_end_record(last));
  }
  return out;
}

void expect_close(const std::vector<CrossingRecord>& got, const std::vector<CrossingRecord>& expected) {
  // A size mismatch ends this helper at once, which keeps the loop from indexing past the shorter
  // list. Positions get a tolerance since they are computed in different precision; height, kind
  // and attribute must match exactly.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-4f);
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-4f);
    EXPECT_EQ(got[i].z, expected[i].z);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    EXPECT_EQ(got[i].attribute, expected[i].attribute);
  }
}

TEST_F(SectionSlicing, CrossingsInterpolateTheWrittenSamples) {
  const auto profile = hemisphere();
  const Crossings c = run(profile, job());
  EXPECT_EQ(c.h, 2.0f);
  EXPECT_EQ(c.direction, 0);
  const auto expected = interpolated(profile, cut_z_, 1.5);
  expect_close(c.records, expected);
  int steep = 0;
  for (const auto& r : expected) steep += r.kind != level_end_kind && r.attribute == 1;
  EXPECT_GT(steep, 0);
  // The 4 stands for the level end records, one per level. Together with the check above it, this
  // shows that the profile gives both steep and flat crossings, so the attribute comparison has
  // something to tell apart.
  EXPECT_LT(steep, static_cast<int>(expected.size()) - 4);
  // A list-directed line of four blanks (the record's own leading blank is
  // the carriage control, the item shows in full), the section count, the
  // safe Z, zmin and the level count, then a line of three blanks before the
  // progress bar.
  EXPECT_EQ(console_.bytes().substr(0, 51), "    \nsection  nb :    15     0.00     0.00    4\n   ");
}

TEST_F(SectionSlicing, SectionsAtConstantYGiveTheSecondCrossingFile) {
  auto profile = hemisphere();
  // The file header holds 0 or 1 where the job holds 1 or 2, so direction 1 here goes with job
  // direction 2.
  profile.direction = 1;
  DirectionJob j = job();
  j.direction = 2;
  j.files = slice_files(dir(), 2);
  const Crossings c = run(profile, j);
  EXPECT_EQ(c.direction, 1);
  auto expected = interpolated(profile, cut_z_, 1.5);
  // interpolated puts the section coordinate in x, but these sections lie at constant y, so the
  // two are swapped. Level end records have no such coordinates and stay as they are.
  for (auto& r : expected)
    if (r.kind != level_end_kind) std::swap(r.x, r.y);
  expect_close(c.records, expected);
}

TEST_F(SectionSlicing, CornerMarkerKeepsOnlySteepCrossings) {
  const auto profile = hemisphere();
  const Crossings all = run(profile, job());
  DirectionJob j = job();
  j.steep_only = true;
  const Crossings steep = run(profile, j);
  std::vector<CrossingRecord> expected;
  for (const auto& r : all.records)
    if (r.kind == level_end_kind || r.attribute == 1) expected.push_back(r);
  // Exact equality covers the level end records too: they keep the attribute of the last crossing
  // computed, even when the steep filter dropped that crossing.
  EXPECT_EQ(steep.records, expected);
}

TEST_F(SectionSlicing, DifferenceModeKeepsSteepMarksOnDifferenceSegmentsOnly) {
  const auto profile = hemisphere();
  const Crossings all = run(profile, job());
  // Polylines on the sections x = 0 (lower half) and x = 4 (whole section).
  services::open_unit({41, path("diff1.res"), services::Disposition::new_file, services::Form::unformatted});
  services::write_unformatted(41, {0.0f, 0.0f});
  // A pair of 99999 ends a polyline. The first one runs along x = 0 from y = -20 to 0 in two
  // segments, the second along x = 4 from -20 to 20, beyond the sampled range at both ends.
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{
           {0, -20}, {0, -5}, {0, 0}, {99999, 99999}, {4, -20}, {4, 20}, {99999, 99999}})
    services::write_unformatted(41, {x, y, 0.0f});
  services::close_unit(41);
  DirectionJob j = job();
  j.difference_mode = true;
  const Crossings diff = run(profile, j);
  // Difference mode alone rewrites attributes and drops nothing, so the records of both runs can
  // be compared index by index.
  ASSERT_EQ(diff.records.size(), all.records.size());
  int kept = 0;
  for (std::size_t i = 0; i < all.records.size(); ++i) {
    CrossingRecord expected = all.records[i];
    if (expected.kind != level_end_kind) {
      // The x values are compared exactly, because a crossing on a section at constant x is
      // expected to keep that x unchanged. A steep crossing off both polylines must come back with
      // attribute 0.
      const bool on = (expected.x == 0.0f && expected.y <= 0.0f) || expected.x == 4.0f;
      expected.attribute = expected.attribute == 1 && on ? 1 : 0;
      kept += expected.attribute;
    } else {
      expected.attribute = diff.records[i].attribute;  // carried from whatever came last
    }
    EXPECT_EQ(diff.records[i], expected) << i;
  }
  // Without a steep crossing left on a polyline, the loop would also pass if difference mode
  // cleared all the marks.
  EXPECT_GT(kept, 0);
}

TEST_F(SectionSlicing, MissingFilesAreReportedAndLeaveNoCrossingFile) {
  std::int16_t attribute = 0;
  // Has to come before the profile is written, as it needs the directory without one. The second
  // call then gets past opening and loading and fails at the difference list, when the crossing
  // file has already been created and must be removed again.
  EXPECT_EQ(slice_direction(job(), attribute), SliceStatus::profile_missing);
  EXPECT_FALSE(std::filesystem::exists(path("dz.x")));
  test_support::write_section_profile_file(path("usi.x"), hemisphere());
  DirectionJob j = job();
  j.difference_mode = true;
  EXPECT_EQ(slice_direction(j, attribute), SliceStatus::difference_missing);
  EXPECT_FALSE(std::filesystem::exists(path("dz.x")));
  EXPECT_FALSE(services::unit_is_open(3));
}

TEST_F(SectionSlicing, InputsSpelledInAnotherCaseAreFound) {
  const auto profile = hemisphere();
  const Crossings lower = run(profile, job());
  std::filesystem::rename(path("usi.x"), path("USI.X"));
  services::open_unit({41, path("DIFF1.RES"), services::Disposition::new_file, services::Form::unformatted});
  services::write_unformatted(41, {0.0f, 0.0f});
  services::write_unformatted(41, {4.0f, -20.0f, 0.0f});
  services::write_unformatted(41, {4.0f, 20.0f, 0.0f});
  services::close_unit(41);
  DirectionJob j = job();
  j.difference_mode = true;
  std::int16_t attribute = 0;
  // Called directly, since run() would write a new profile under the lower-case name and the
  // renamed one would not be put to the test.
  ASSERT_EQ(slice_direction(j, attribute), SliceStatus::ok);
  const Crossings upper = read_crossings(j.files.crossing);
  ASSERT_EQ(upper.records.size(), lower.records.size());
  int kept = 0;
  for (const CrossingRecord& r : upper.records) kept += r.kind != level_end_kind && r.attribute == 1;
  EXPECT_GT(kept, 0);  // the difference file was read
}

TEST_F(SectionSlicing, OverflowFileGivesTheSameCrossingFile) {
  const auto profile = hemisphere();
  run(profile, job());
  // Read before the second run, which writes its crossings to the same path.
  const std::string in_memory = text_of(path("dz.x"));
  run(profile, job(100));
  EXPECT_EQ(text_of(path("dz.x")), in_memory);
  // Of the 435 points, 100 stay in memory and 335 spill, each as a record of 12 bytes for three
  // 4-byte reals: 4020 bytes. The size proves that the overflow file was really used.
  EXPECT_EQ(std::filesystem::file_size(path("tslfic.tmp")), (15u * 29u - 100u) * 12u);
}

TEST_F(SectionSlicing, PointsWithoutHeightAndEmptySectionsDoNotCross) {
  SectionProfileFile profile;
  // The first section has a point without height between valid ones, the second is marked by its
  // section record, and the third is an ordinary section with no points.
  profile.sections = {
      {1.0f, {{0.0f, 5.0f}, {1.0f, 99999.0f}, {2.0f, 4.0f}, {3.0f, 3.0f}}},
      {99999.0f, {}},
      {2.0f, {}},
  };
  levels_ = {1.5f};
  cut_z_ = cut_heights(levels_, 2.0f);  // 3.5: crossed only between the last two points
  const Crossings c = run(profile, job());
  ASSERT_EQ(c.records.size(), 2u);
  // Between z = 4 at y = 2 and z = 3 at y = 3, height 3.5 lies halfway, hence y = 2.5 with falling
  // kind 1. The drop from 5 past the missing height to 4 must not be joined into a segment.
  EXPECT_EQ(c.records[0], (CrossingRecord{1.0f, 2.5f, 3.5f, 1, 0}));  // slope 1 < 1.5
  EXPECT_EQ(c.records[1], level_end_record(0));
}

class SectionLoading : public services::testing::IoTest {
 protected:
  std::vector<SectionRange> load(const SectionProfileFile& profile, int step, PointTable& table) {
    test_support::write_section_profile_file(path("usi.x"), profile);
    services::open_unit({7, path("usi.x"), services::Disposition::old_file, services::Form::unformatted});
    // loadsec closes unit 7 when it is done, so a test can call load repeatedly with the same unit
    // and path.
    return loadsec(step, table, 7);
  }
  // Section i lies at coordinate i and its first point has height i, so x and z of a range's first
  // point both tell which section was taken. Two points per section make the expected ranges easy
  // to work out.
  static SectionProfileFile sections(int n) {
    SectionProfileFile f;
    for (int i = 1; i <= n; ++i)
      f.sections.push_back({static_cast<float>(i), {{0.0f, static_cast<float>(i)}, {1.0f, 0.0f}}});
    return f;
  }
};

TEST_F(SectionLoading, TakesEveryNthSectionUpToTheLastTakenOne) {
  const struct {
    int sections, step;
    // The first section is taken whatever the step. With 7 sections and step 3, sections 1, 4 and
    // 7 are taken; with 4 and step 2, section 4 is read past and leaves no range.
    std::vector<float> taken;
  } cases[] = {
      {5, 0, {1, 2, 3, 4, 5}}, {5, 1, {1, 2, 3, 4, 5}}, {5, 2, {1, 3, 5}}, {4, 2, {1, 3}}, {7, 3, {1, 4, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sections << " by " << c.step);
    PointTable table;
    const auto ranges = load(sections(c.sections), c.step, table);
    ASSERT_EQ(ranges.size(), c.taken.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      // Taken points are numbered without gaps for the skipped sections: the second taken section
      // is {3, 4} even when it is the third in the file.
      EXPECT_EQ(ranges[i], (SectionRange{static_cast<std::int32_t>(2 * i + 1), static_cast<std::int32_t>(2 * i + 2)}));
      EXPECT_EQ(table.getpt(ranges[i].first).x, c.taken[i]);
      EXPECT_EQ(table.getpt(ranges[i].first).z, c.taken[i]);
    }
  }
}

TEST_F(SectionLoading, IndexGrowsPastFiftyThousandSections) {
  PointTable table;
  const auto ranges = load(sections(50007), 0, table);
  ASSERT_EQ(ranges.size(), 50007u);
  EXPECT_EQ(table.getpt(ranges.back().first).x, 50007.0f);
}

TEST_F(SectionLoading, SectionWithoutPointsIsAnEmptyRange) {
  SectionProfileFile f = sections(1);
  f.sections.push_back({5.0f, {}});
  f.sections.push_back({99999.0f, {}});
  PointTable table;
  // An empty section keeps its place in the index with first = count + 1 and last = count. Two
  // points are stored before both empty ones, so each is {3, 2}, with or without the marker.
  EXPECT_EQ(load(f, 0, table), (std::vector<SectionRange>{{1, 2}, {3, 2}, {3, 2}}));
}

// The loading from the records the run-end scan kept gives the sections
// and the points that reading the file again gives, on random files: empty
// and marked sections, points without height, and files cut off anywhere.
TEST_F(SectionLoading, KeptRecordsLoadAsTheFileReadsAgain) {
  // The fixed seed makes the 400 files the same on each run, so a failing trial number can be
  // reproduced.
  std::mt19937 random(20270103);
  std::uniform_real_distribution<float> any(-5.0f, 5.0f);
  int complete = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    SectionProfileFile profile;
    profile.direction = static_cast<std::int32_t>(random() % 2);
    const int sections = static_cast<int>(random() % 12);
    for (int i = 0; i < sections; ++i) {
      ProfileSection section{random() % 6 == 0 ? test_support::profile_marker : any(random), {}};
      const int points = section.c == test_support::profile_marker ? 0 : static_cast<int>(random() % 9);
      for (int k = 0; k < points; ++k)
        section.points.push_back({any(random), random() % 5 == 0 ? test_support::profile_marker : any(random)});
      profile.sections.push_back(section);
    }
    test_support::write_section_profile_file(path("usi.x"), profile);
    if (trial % 3 == 1) {  // a writer that died
      const auto size = std::filesystem::file_size(path("usi.x"));
      // Cuts off between 0 and size - 13 bytes, so a file of 100 bytes keeps 13 to 100. The end
      // can fall between two records or inside one.
      std::filesystem::resize_file(path("usi.x"), size - random() % std::max<std::uintmax_t>(size - 12, 1));
    }
    services::open_unit({7, path("usi.x"), services::Disposition::old_file, services::Form::unformatted});
    services::open_unit({9, path("usict.tmp"), services::Disposition::unknown, services::Form::unformatted});
    ProfileRecords kept;
    runends(9, 7, &kept);
    services::close_unit(9);
    // Loading from kept records requires a complete scan, so trials without one are skipped and
    // counted out.
    if (!kept.complete) continue;
    ++complete;
    for (const int step : {0, 1, 2, 3}) {
      PointTable from_records;
      PointTable taken_over;
      PointTable from_file;
      const auto ranges = loadsec(step, from_records, kept);
      // The overload that may take the points over gets a copy, because kept is needed again for
      // the remaining steps. Steps 0 and 1 try the takeover; 2 and 3 go through the copying form.
      ASSERT_EQ(ranges, loadsec(step, taken_over, ProfileRecords(kept)));
      // Opened again for each step: the scan and the previous loading both closed the unit at
      // their end.
      services::open_unit({7, path("usi.x"), services::Disposition::old_file, services::Form::unformatted});
      ASSERT_EQ(ranges, loadsec(step, from_file, 7));
      // At most 11 sections of 8 points give 88 points, so the range goes past the last stored
      // point and also includes index 0. The tables must agree there too.
      for (std::int32_t k = 0; k <= 120; ++k) {
        const TablePoint a = from_records.getpt(k), b = from_file.getpt(k), c = taken_over.getpt(k);
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "point " << k << " step " << step;
        ASSERT_TRUE(c.x == b.x && c.y == b.y && c.z == b.z) << "point " << k << " step " << step;
      }
    }
  }
  // Guards against a test that skips nearly all its trials. A third of the files are cut, which
  // leaves 267 whole ones, a little above the bound.
  EXPECT_GT(complete, 250);
}

TEST_F(SectionLoading, UnreadableOverflowRecordIsAllMarkers) {
  services::open_unit({8, path("tslfic.tmp"), services::Disposition::unknown, services::Form::unformatted,
                       services::Access::direct, overflow_record_length});
  // Only two points fit in memory, so point 3 is the first to go to the overflow file and point 4
  // lies beyond its end.
  PointTable table(8, 2);
  table.putpt(1, 1.0f, 2.0f, 3.0f);
  table.putpt(3, 4.0f, 5.0f, 6.0f);  // the first overflow record
  const TablePoint beyond = table.getpt(4);
  EXPECT_EQ(beyond.x, 99999.0f);
  EXPECT_EQ(beyond.y, 99999.0f);
  EXPECT_EQ(beyond.z, 99999.0f);
  EXPECT_EQ(table.getpt(3).y, 5.0f);
  EXPECT_EQ(table.getpt(2).z, 99999.0f);  // in memory but never stored
}

}  // namespace
}  // namespace levelslice
