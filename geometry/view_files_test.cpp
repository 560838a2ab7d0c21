/*
 * Checks view and axis files in both directions: exact bytes for writing, hand-written text for
 * reading, and round trips through the two. Damaged files must give a status and leave the
 * caller's matrices as they were. The last test goes through names and environment variables
 * instead of paths. Files live in the scratch directory of the fixture's configuration.
 */
#include "geometry/view_files.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"
#include "services/text_streams.h"

namespace {

using namespace geometry;
using services::testing_support::Configuration;
using services::testing_support::read_text;
namespace status = services::status;

Matrix identity() {
  Matrix m;
  mat_identity(m);
  return m;
}

// Values that six decimals write exactly.
ViewRecord shifted_view() {
  ViewRecord view;
  view.m1 = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10.5f, -2.25f, 3, 1};
  view.m2 = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -2.25f, 10.5f, -3, 1};
  view.pairs = {1, 2, -0.5f, 0.125f, 100, 200};
  return view;
}

struct ViewFixture : ::testing::Test {
  ~ViewFixture() override { services::reset_text_streams(); }
  Configuration config;
  // Built from config.scratch, so it has to stay below config in the declaration order.
  std::string path = config.scratch / "front.trn";
};

TEST_F(ViewFixture, WrittenLinesFollowTheLayout) {
  ASSERT_EQ(view_write(path, shifted_view()), status::ok);
  // The leading 1 says that m1 is not the identity. The fourth values 10.5, -2.25 and 3 are m1[12]
  // to m1[14]: a line runs across the stored groups of four.
  EXPECT_EQ(read_text(path),
            "  1\n"
            "  0.000000  -1.000000  0.000000  10.500000\n"
            "  1.000000  0.000000  0.000000  -2.250000\n"
            "  0.000000  0.000000  1.000000  3.000000\n"
            "  0.000000  0.000000  0.000000  1.000000\n"
            "  0.000000  1.000000  0.000000  -2.250000\n"
            "  -1.000000  0.000000  0.000000  10.500000\n"
            "  0.000000  0.000000  1.000000  -3.000000\n"
            "  0.000000  0.000000  0.000000  1.000000\n"
            "  1.000000  2.000000\n"
            "  -0.500000  0.125000\n"
            "  100.000000  200.000000\n");

  ASSERT_EQ(axisfile_write(path, identity(), identity()), status::ok);
  const std::string text = read_text(path);
  EXPECT_EQ(text.substr(0, 4), "  0\n");
  // One flag line and two times four matrix lines make 9. The same path held the twelve lines of
  // the view file before, so the count also shows that the old contents were replaced.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
}

TEST_F(ViewFixture, RoundTrips) {
  const ViewRecord view = shifted_view();
  ASSERT_EQ(view_write(path, view), status::ok);
  ViewRecord read;
  ASSERT_EQ(view_read(path, read), status::ok);
  EXPECT_EQ(read.m1, view.m1);
  EXPECT_EQ(read.m2, view.m2);
  EXPECT_EQ(read.pairs, view.pairs);

  // A turned matrix keeps six decimals: close, and still inverse to M2.
  Matrix turned = identity();
  mat_rotate(turned, 0.4, 0.2, -1.3);
  Matrix inverse;
  mat_inverse(turned, inverse);
  ASSERT_EQ(axisfile_write(path, turned, inverse), status::ok);
  Matrix m1;
  Matrix m2;
  ASSERT_EQ(axisfile_read(path, m1, m2), status::ok);
  for (std::size_t i = 0; i < 16; ++i) {
    // Six decimals round by at most half of 1e-6, which is the 5e-7 allowed here.
    EXPECT_NEAR(m1[i], turned[i], 5e-7) << i;
    EXPECT_NEAR(m2[i], inverse[i], 5e-7) << i;
  }
}

// A file written from the layout, with LF line ends, blanks and tabs
// between the values and a first line that is not looked at.
TEST_F(ViewFixture, ReadsAFileOfTheLayout) {
  config.scratch.write("front.trn",
                       "anything\n"
                       "1 2 3 4\n5\t6 7 8\n 9 10 11 12\n13 14 15 16\n"
                       "-1 -2 -3 -4\n-5 -6 -7 -8\n-9 -10 -11 -12\n-13 -14 -15 -16\n"
                       "0.5 1e2\n3 4\n5 6 7\n");
  ViewRecord read;
  ASSERT_EQ(view_read(path, read), status::ok);
  EXPECT_EQ(read.m1, (Matrix{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
  EXPECT_EQ(read.m2[4], -2);
  EXPECT_EQ(read.pairs, (std::array<float, 6>{0.5f, 100, 3, 4, 5, 6}));
}

TEST_F(ViewFixture, BadFilesAreRefusedAndTheRecordKept) {
  // Eight good matrix lines of 8 characters each. The short and the non-numeric line stand in
  // front of all eight, so there are enough lines and only the bad one can cause the refusal.
  // Cutting at 40 characters leaves five lines: a whole M1 and one line of M2.
  std::string eight_lines;
  for (int i = 0; i < 8; ++i) eight_lines += "1 0 0 0\n";
  const struct {
    const char* what;
    std::string text;
    int view_status;
    int axis_status;
  } cases[] = {
      {"empty", "", status::read_error, status::read_error},
      {"short line", "0\n1 0 0\n" + eight_lines, status::read_error, status::read_error},
      {"not a number", "0\n1 0 x 0\n" + eight_lines, status::read_error, status::read_error},
      {"truncated matrices", "0\n" + eight_lines.substr(0, 40), status::read_error, status::read_error},
      {"no pairs", "0\n" + eight_lines, status::read_error, status::ok},
      {"short pair", "0\n" + eight_lines + "1 2\n3 4\n5\n", status::read_error, status::ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config.scratch.write("front.trn", c.text);
    ViewRecord view = shifted_view();
    EXPECT_EQ(view_read(path, view), c.view_status);
    if (c.view_status != status::ok) {
      EXPECT_EQ(view.m1, shifted_view().m1);
    }
    // Both matrices start with the same values, so one expected matrix serves for the check. In
    // the truncated case M1 has been read whole before M2 fails, and m1 must still be unchanged.
    Matrix m1 = shifted_view().m1;
    Matrix m2 = m1;
    EXPECT_EQ(axisfile_read(path, m1, m2), c.axis_status);
    if (c.axis_status != status::ok) {
      EXPECT_EQ(m1, shifted_view().m1);
    }
  }

  ViewRecord view;
  EXPECT_EQ(view_read(config.scratch / "absent.trn", view), status::missing);
  // The directory no/such does not exist and the writer does not create it.
  EXPECT_EQ(view_write(config.scratch / "no/such/dir.trn", view), status::write_error);
}

TEST_F(ViewFixture, ByNameThroughTheFileKinds) {
  config.environment.set("TSLZONE", config.scratch.make_directory("zone"));
  // A relative TSLDATA is taken below the zone, so the view lands in zone/data with the ending
  // .trn of its kind.
  config.environment.set("TSLDATA", "data");
  config.scratch.make_directory("zone/data");
  const ViewRecord view = shifted_view();
  ASSERT_EQ(view_store("front", view), status::ok);
  EXPECT_TRUE(std::filesystem::exists(config.scratch / "zone/data/front.trn"));
  ViewRecord read;
  ASSERT_EQ(view_load("front", read), status::ok);
  EXPECT_EQ(read.m1, view.m1);

  // Now TSLDATA holds the directory's own path and the zone is not put in front; the axis kind
  // ends in .ref.
  config.environment.set("TSLDATA", config.scratch.make_directory("axes"));
  ASSERT_EQ(axisfile_store("frame", view.m1, view.m2), status::ok);
  EXPECT_TRUE(std::filesystem::exists(config.scratch / "axes/frame.ref"));
  Matrix m1;
  Matrix m2;
  ASSERT_EQ(axisfile_load("frame", m1, m2), status::ok);
  EXPECT_EQ(m2, view.m2);

  EXPECT_EQ(axisfile_load("absent", m1, m2), status::missing);

  // A name of 300 characters and more is taken whole.
  const std::string deep = services::testing_support::make_long_directory(config.scratch / "axes", 300);
  // Strips the part up to axes/ from the long path, since TSLDATA already supplies it; the rest is
  // a name with directories in it.
  const std::string name = deep.substr((config.scratch / "axes/").size()) + "/frame";
  ASSERT_EQ(axisfile_store(name, view.m1, view.m2), status::ok);
  EXPECT_TRUE(std::filesystem::exists(deep + "/frame.ref"));
  ASSERT_EQ(axisfile_load(name, m1, m2), status::ok);
  EXPECT_EQ(m2, view.m2);
}

}  // namespace
