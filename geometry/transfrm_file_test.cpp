/*
 * Writes small transfrm.dat files into a scratch zone directory, loads them and checks where
 * points end up. The transform is state held outside the fixture, so the fixture resets it before
 * and after a test. Points and matrix values are small whole numbers, which lets the results be
 * compared exactly.
 */
#include "geometry/transfrm_file.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"

namespace {

using namespace geometry;
using services::testing_support::Configuration;

struct TransfrmFixture : ::testing::Test {
  TransfrmFixture() {
    reset_transfrm();
    config.environment.set("TSLZONE", zone);
  }
  ~TransfrmFixture() override {
    reset_transfrm();
    services::reset_units();
  }
  void write(const std::string& text) { config.scratch.write("zone/transfrm.dat", text); }

  Configuration config;
  // Declared after config because its initializer uses config.scratch; the constructor body runs
  // once both exist and can point TSLZONE at it.
  std::string zone = config.scratch.make_directory("zone");
};

using Point = std::array<float, 3>;

Point m1_of(const Point& p) {
  Point out;
  applym1(p[0], p[1], p[2], out[0], out[1], out[2]);
  return out;
}

Point m2_of(const Point& p) {
  Point out;
  applym2(p[0], p[1], p[2], out[0], out[1], out[2]);
  return out;
}

// M1 has rows (1 2 3), (4 5 6), (7 8 9); M2 is a quarter turn about Z
// given as its rows, and each row is written in its own way.
constexpr const char* active_file =
    "1\r\n"
    " 1.0 2.0 3.0\r\n"
    "4,5,6\n"
    "  7.  8.  9.\n"
    "0 1 0\n"
    "-1 0 0\n"
    "0 0 1\n";

TEST_F(TransfrmFixture, PointsTimesTheRowsOfTheFile) {
  write(active_file);
  const int free_before = services::freeunit();
  loadtransf();
  // The same free unit number before and after shows that the load closed the unit it read on.
  EXPECT_EQ(services::freeunit(), free_before);
  // (1, 0, 0) gives the first row, (0, 1, 0) the second.
  EXPECT_EQ(m1_of({1, 0, 0}), (Point{1, 2, 3}));
  EXPECT_EQ(m1_of({0, 1, 0}), (Point{4, 5, 6}));
  EXPECT_EQ(m1_of({1, 1, 1}), (Point{12, 15, 18}));
  // With rows (0 1 0), (-1 0 0), (0 0 1) the row vector (1, 2, 3) gives x = -1 * 2 = -2, y = 1 * 1
  // = 1, z = 3. A column vector product would give (2, -1, 3), so this point tells the two
  // conventions apart.
  EXPECT_EQ(m2_of({1, 2, 3}), (Point{-2, 1, 3}));

  transfoff();
  EXPECT_EQ(m1_of({1, 2, 3}), (Point{1, 2, 3}));
  EXPECT_EQ(m2_of({1, 2, 3}), (Point{1, 2, 3}));
}

TEST_F(TransfrmFixture, NameIsFoundWhateverItsCase) {
  config.scratch.write("zone/TRANSFRM.DAT", active_file);
  loadtransf();
  EXPECT_EQ(m1_of({1, 0, 0}), (Point{1, 2, 3}));
}

TEST_F(TransfrmFixture, InactiveFilesAndNoFile) {
  const struct {
    const char* what;
    const char* text;  // nullptr: no file
  } cases[] = {{"no file", nullptr}, {"flag 0", "0\n1 2 3\n"}, {"flag 2", "2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An active file is loaded first so that the second load has to switch the transform off;
    // without it the fixture's reset alone would make the checks pass.
    write(active_file);
    loadtransf();
    if (c.text == nullptr)
      std::filesystem::remove(zone + "/transfrm.dat");
    else
      write(c.text);
    loadtransf();
    EXPECT_EQ(m1_of({1, 2, 3}), (Point{1, 2, 3}));
    EXPECT_EQ(m2_of({-4, 5, 6}), (Point{-4, 5, 6}));
  }
}

// The file is read on a free unit: a unit the caller holds open, the one
// the file was once read on included, stays open with or without the file.
TEST_F(TransfrmFixture, TheCallersUnitsStayOpen) {
  const std::string held = config.scratch.write("held.txt", "kept\n");
  // The pass without a file comes first, while the transform is still inactive from the
  // constructor, so (1, 0, 0) is expected back unchanged.
  for (const bool with_file : {false, true}) {
    SCOPED_TRACE(with_file);
    if (with_file) write(active_file);
    services::open_unit({.unit = 33, .name = held, .disposition = services::Disposition::old_file});
    const int free_before = services::freeunit();
    loadtransf();
    EXPECT_TRUE(services::unit_is_open(33));
    EXPECT_FALSE(services::unit_is_open(free_before));
    EXPECT_EQ(m1_of({1, 0, 0}), with_file ? (Point{1, 2, 3}) : (Point{1, 0, 0}));
    services::close_unit(33);
  }
}

TEST_F(TransfrmFixture, UnreadableFlagOrRowEndsTheRun) {
  // The last two cases have flag 1 and a good first row, then fail at the second row of M1. Points
  // must still pass unchanged, so reading the flag alone may not activate the transform.
  const struct {
    const char* what;
    const char* text;
  } cases[] = {{"flag", "yes\n"}, {"row", "1\n1 2 3\n4 x 6\n"}, {"missing rows", "1\n1 2 3\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.text);
    services::testing::ConsoleCapture console;
    int stop_status = 0;
    try {
      loadtransf();
    } catch (const services::RunStop& stop) {
      stop_status = stop.status;
    }
    EXPECT_EQ(stop_status, services::io_error_status);
    EXPECT_NE(console.bytes().find("transfrm.dat"), std::string::npos) << console.bytes();
    services::reset_units();
    EXPECT_EQ(m1_of({1, 2, 3}), (Point{1, 2, 3})) << "left inactive";
  }
}

}  // namespace
