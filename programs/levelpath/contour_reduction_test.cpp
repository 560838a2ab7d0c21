/*
 * Checks the cutting and thinning rules on values in memory, then the whole of redcont on real
 * files. The Reduction fixture points $TMP at a scratch directory, write_inputs lays down a
 * contour table and a point file there, and run turns a program stop into its status, so that
 * tests can look at the files and console text left behind. Units, progress bar and temporary
 * directory outlive a single test, so the fixture resets them at its end.
 */
#include "programs/levelpath/contour_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "services/config_test_support.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/progress_bar.h"
#include "services/temp_directory.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;
using chain_files::StoredPoint;

TEST(CutContour, PiecesOfAtMostPieceLengthRecordsThatShareNone) {
  const struct {
    ContourEntry in;
    std::vector<ContourEntry> out;
  } cases[] = {
      {{2, 100, 3, 1}, {{2, 100, 3, 1}}},
      {{2, 4001, 3, -1}, {{2, 4001, 3, -1}}},
      // 4001 records: the rule cuts, but the one piece is the whole contour.
      {{2, 4002, 3, 1}, {{2, 4002, 3, 1}}},
      // 4002 records: a last piece of one record.
      {{2, 4003, 3, 1}, {{2, 4002, 3, 1}, {4003, 4003, 3, 1}}},
      {{10, 8010, 5, -1}, {{10, 4010, 5, -1}, {4011, 8010, 5, -1}}},
      {{2, 12003, 1, 1}, {{2, 4002, 1, 1}, {4003, 8002, 1, 1}, {8003, 12002, 1, 1}, {12003, 12003, 1, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_contour(c.in), c.out) << c.in.first << ".." << c.in.last;
}

// Points on one line reduce to their ends, so every run that the
// attributes make shows as its first and last point.
std::vector<StoredPoint> on_x_axis(const std::vector<std::int16_t>& attributes) {
  std::vector<StoredPoint> points;
  for (std::size_t i = 0; i < attributes.size(); ++i)
    points.push_back({static_cast<float>(i), 0.0f, 1.0f, attributes[i]});
  return points;
}

TEST(ReduceContour, EveryRunOfOneAttributeIsThinnedByItself) {
  // x is the point's index and the last field its attribute. p6 belongs to a run of attribute 0,
  // so the last case spells out its own end point with attribute 1.
  const StoredPoint p0{0, 0, 1, 1}, p1{1, 0, 1, 1}, p3{3, 0, 1, 1}, p4{4, 0, 1, 0}, p6{6, 0, 1, 0};
  const struct {
    const char* name;
    std::vector<std::int16_t> attributes;
    std::vector<StoredPoint> out;
  } cases[] = {
      {"one attribute, one polyline", {1, 1, 1, 1}, {p0, p3}},
      {"the changing point opens the next run", {1, 1, 1, 1, 0, 0, 0}, {p0, p3, p4, p6}},
      {"a different last point is left out", {1, 1, 1, 1, 0}, {p0, p3}},
      {"a different last point after one point", {1, 0}, {p0}},
      {"a single point", {1}, {p0}},
      {"a run of one point in the middle", {1, 1, 0, 1, 1, 1, 1}, {p0, p1, {2, 0, 1, 0}, p3, {6, 0, 1, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(reduce_contour(on_x_axis(c.attributes), 0.01f), c.out) << c.name;
}

TEST(ReduceContour, ChordsWithinTheToleranceReplaceTheirPoints) {
  std::vector<StoredPoint> arc;
  for (int i = 0; i <= 40; ++i) {
    const double a = i * 0.02;
    // A chord over one step of 0.02 radians on radius 10 bows by about 0.0005, so even the finer
    // tolerance of 0.01 has room to drop points.
    arc.push_back({static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0.0f, std::int16_t{1}});
  }
  const auto coarse = reduce_contour(arc, 0.1f);
  const auto fine = reduce_contour(arc, 0.01f);
  EXPECT_LT(coarse.size(), fine.size());
  EXPECT_LT(fine.size(), arc.size());
  for (const auto* r : {&coarse, &fine}) {
    EXPECT_EQ(r->front(), arc.front());
    EXPECT_EQ(r->back(), arc.back());
  }
}

// The whole reduction on files of a scratch temporary directory.
class Reduction : public testing::Test {
 protected:
  Reduction() {
    environment_.set("TSLTMPDIR", config_.scratch / "tmp");
    std::filesystem::create_directories(config_.scratch / "tmp");
    services::reset_temp_directory();
  }
  ~Reduction() override {
    // The destructor body runs before the members are destroyed, so open units are released while
    // config_, which names the scratch directory, still exists.
    services::reset_units();
    services::reset_progress_bar();
    services::reset_temp_directory();
  }
  std::string tmp(const std::string& name) const { return config_.scratch / ("tmp/" + name); }

  void write_inputs(const std::vector<ContourEntry>& table, const std::vector<StoredPoint>& points) {
    // A fatal assertion returns from this function alone, so a failed write does not end the
    // calling test by itself.
    ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), table));
    services::open_unit(chain_files::contour_points_request(70, tmp("tslcon.res"), services::Disposition::new_file));
    chain_files::write_contour_header(70, 2.0f);
    // Record 1 holds the header, so the first point goes to record 2, where the tables of these
    // tests start.
    int record = 1;
    for (const StoredPoint& p : points) chain_files::write_contour_point(70, ++record, p);
    services::close_unit(70);
  }

  int run(const ReductionForm& form) {
    try {
      redcont(form);
      return 0;
    } catch (const services::RunStop& stop) {
      return stop.status;
    }
  }

  services::testing_support::EnvironmentGuard environment_;
  services::testing_support::Configuration config_;
  services::testing::ConsoleCapture console_;
};

TEST_F(Reduction, RecordNumbersRunOnAcrossContours) {
  std::vector<StoredPoint> points = on_x_axis({1, 1, 1, 0, 0});  // records 2..6
  for (const StoredPoint& p : on_x_axis({0, 0, 0})) points.push_back({p.x, 5.0f, 2.0f, p.attribute});  // 7..9
  write_inputs({{2, 6, 1, 1}, {7, 9, 2, -1}}, points);
  std::filesystem::copy_file(tmp("tslcon.tab"), tmp("tsdcon.tmp"));  // an earlier run's leftover
  ASSERT_EQ(run(levelpath_reduction), 0);

  // Attributes 1 1 1 0 0 make two runs with two ends each, so four records from 2 on; the second
  // contour's three points leave two, at 6 and 7.
  EXPECT_EQ(chain_files::read_contour_table(tmp("tsdcon.tab")),
            (std::vector<ContourEntry>{{2, 5, 1, 1}, {6, 7, 2, -1}}));
  const auto reduced = chain_files::read_contour_points(tmp("tsdcon.res"));
  ASSERT_TRUE(reduced.has_value());
  EXPECT_EQ(reduced->header, 2.0f);
  EXPECT_EQ(reduced->points, (std::vector<StoredPoint>{{0, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 0}, {4, 0, 1, 0},
                                                       {0, 5, 2, 0}, {2, 5, 2, 0}}));
  EXPECT_FALSE(std::filesystem::exists(tmp("tsdcon.tmp")));
  EXPECT_EQ(console_.bytes().substr(0, 6), "     \r");  // the blank line before the bar
}

TEST_F(Reduction, FormWithoutHeaderCopyOrBlankLine) {
  write_inputs({{2, 4, 1, 1}}, on_x_axis({1, 1, 1}));
  // A longer file of an earlier run must not leave records behind.
  std::filesystem::copy_file(tmp("tslcon.res"), tmp("tsdcon.res"));
  std::filesystem::resize_file(tmp("tsdcon.res"), 16 * 20);
  const ReductionForm form{.tolerance = 0.001f, .copy_header = false, .blank_line = false};
  ASSERT_EQ(run(form), 0);
  // Three records of 16 bytes: the header place, which this form does not write, and the two ends
  // of the contour. Had the old file of 20 records survived, the size would show it.
  EXPECT_EQ(std::filesystem::file_size(tmp("tsdcon.res")), 16u * 3);
  const auto reduced = chain_files::read_contour_points(tmp("tsdcon.res"));
  ASSERT_TRUE(reduced.has_value());
  // The leftover's header was 2.0, so 0.0 also shows that its first record was not kept.
  EXPECT_EQ(reduced->header, 0.0f);
  EXPECT_EQ(reduced->points.size(), 2u);
  EXPECT_EQ(console_.bytes().substr(0, 1), "\r");
}

TEST_F(Reduction, MissingInputStopsWithTheFormsMessage) {
  const ReductionForm form{.missing_table = "table gone", .missing_points = "points gone"};
  EXPECT_EQ(run(form), services::stop_status);
  EXPECT_NE(console_.bytes().find("table gone\nStop - Program terminated."), std::string::npos) << console_.bytes();
  // The outputs are created before the input table is opened, so they exist even after this stop.
  EXPECT_TRUE(std::filesystem::exists(tmp("tsdcon.tab")));

  // With the table in place the second run gets as far as the point file.
  ASSERT_TRUE(chain_files::write_contour_table(tmp("tslcon.tab"), {{2, 3, 1, 1}}));
  EXPECT_EQ(run(form), services::stop_status);
  EXPECT_NE(console_.bytes().find("points gone\nStop - Program terminated."), std::string::npos) << console_.bytes();
  // Opening the point file as unknown would have created it; the check for its existence has to
  // come first.
  EXPECT_FALSE(std::filesystem::exists(tmp("tslcon.res")));
}

}  // namespace
}  // namespace levelpath
