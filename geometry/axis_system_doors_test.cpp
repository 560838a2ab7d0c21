/*
 * Drives the doors against the table of systems and checks what comes back in no, err and q, and
 * in the table entries. Each test starts err at 77, so that a door that leaves it alone can be
 * told from one that sets it. The transform tests define system 3 before they expect results,
 * because every transform goes to or from CALCUL.
 */
#include "geometry/axis_system_doors.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/axis_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace {

using namespace geometry;
using namespace geometry::testing_support;
namespace status = services::status;

// Systems 4 and 5 are taken first, so successive searches give 6, 7, 8 and then nothing.
TEST_F(AxisFixture, FirstFreeSystemIsTaken) {
  ASSERT_EQ(axis_define(4, "CAD"), status::ok);
  ASSERT_EQ(axis_define(5, "CAD"), status::ok);
  int no = 0;
  int err = 77;
  axis_define_scaled_f(no, 1.0f, matrix_file("outil4.mul", shift(1, 2, 3)) + "      ", err);
  EXPECT_EQ(no, 6);
  EXPECT_EQ(err, status::ok);

  no = 0;
  axis_define_f(no, "CAD", err);
  EXPECT_EQ(no, 7);
  no = 0;
  axis_define_f(no, "CAD", err);
  EXPECT_EQ(no, 8);
  // The search itself fails here: no keeps its 0 and axis_define is not reached.
  no = 0;
  axis_define_f(no, "CAD", err);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(err, status::failure) << "no system is free";
}

TEST_F(AxisFixture, CadIsNeverRedefinedByTheDoors) {
  int no = 1;
  int err = 77;
  axis_define_f(no, matrix_file("a.mul", shift(1, 0, 0)), err);
  axis_define_scaled_f(no, 2.0f, "CAD", err);
  EXPECT_EQ(err, 77);
  EXPECT_EQ(axis_system(1)->m1, identity());

  // 9 is neither 0 nor CAD, so it passes choose_system and is refused by the range check of
  // axis_define.
  no = 9;
  axis_define_f(no, "CAD", err);
  EXPECT_EQ(err, status::failure);
}

// A matrix file of 300 characters and more, by either door and as the
// zone's machine frame: the whole name is read.
TEST_F(AxisFixture, MatrixFilesOfAnyLengthAreReadWhole) {
  const std::string dir = services::testing_support::make_long_directory(zone, 300);
  const std::string name = matrix_file(dir.substr(zone.size() + 1) + "/outil4.mul", shift(1, 2, 3));
  ASSERT_GE(name.size(), 300u);
  int no = 0;
  int err = 77;
  axis_define_f(no, name + "   ", err);
  EXPECT_EQ(err, status::ok);
  EXPECT_EQ(axis_system(no)->m1, shift(1, 2, 3));
  no = 0;
  err = 77;
  axis_define_scaled_f(no, 2.0f, name, err);
  EXPECT_EQ(err, status::ok);
  // The scale of 2 has changed M1 from what the file holds, so only the valid bit is compared.
  EXPECT_TRUE(axis_system(no)->flags & axis_flags::valid);

  // System 2 was already settled from the former zone by the first definition, but the name
  // MACHINE works out the path anew.
  config.environment.set("TSLZONE", dir);
  matrix_file(dir.substr(zone.size() + 1) + "/transfo.dat", shift(4, 5, 6));
  no = 0;
  axis_define_f(no, "MACHINE", err);
  EXPECT_EQ(err, status::ok);
  EXPECT_EQ(axis_system(no)->m1, shift(4, 5, 6));
}

// A matrix file whose path the system cannot take is no missing file: the
// run stops naming the path.
TEST_F(AxisFixture, AMatrixFilePathTooLongStopsTheRun) {
  // Each component has 40 characters, below the usual limit of a single file name, so it is the
  // total length that is refused.
  std::string deep = zone;
  while (deep.size() < 5000) deep += "/" + std::string(40, 'm');
  config.environment.set("TSLTMPDIR", config.scratch.make_directory("tmp"));
  services::testing::ConsoleCapture console;
  int no = 0;
  int err = 77;
  // The stop is thrown while the file is being opened, so err is not assigned.
  EXPECT_THROW(axis_define_f(no, deep + "/outil4.mul", err), services::RunStop);
  EXPECT_NE(console.bytes().find("Path too long: " + deep + "/outil4.mul\n"), std::string::npos);
}

TEST_F(AxisFixture, BlankPaddedNamesAreTrimmed) {
  int no = 3;
  int err = 77;
  axis_define_scaled_f(no, 2.0f, "CAD                ", err);
  EXPECT_EQ(err, status::ok);
  // Untrimmed, the name would not compare equal to "CAD" in axis_load and would be taken for a
  // file path.
  EXPECT_EQ(axis_system(3)->name, "CAD");
  // A name of only blanks is a path that names no file.
  no = 4;
  axis_define_f(no, "        ", err);
  EXPECT_EQ(err, status::failure);
}

TEST_F(AxisFixture, DoorsCopyThenTransform) {
  const Vec3 p{1, 2, 3};
  Vec3 q{};
  int err = 77;
  // CALCUL is not valid yet, so the transform refuses while the copy is already made.
  axis_point_to_f(1, p, q, err);
  EXPECT_EQ(err, status::failure);
  EXPECT_EQ(q, p) << "copied even when the transform refuses";

  int no = 3;
  axis_define_f(no, matrix_file("outil5.mul", shift(0, 0, 10)), err);
  ASSERT_EQ(err, status::ok);
  // M3 = identity x CALCUL.M2, a shift of -10 in z, so z goes from 3 to -7.
  axis_point_to_f(1, p, q, err);
  EXPECT_EQ(q, (Vec3{1, 2, -7}));
  // Input and output may be the same point: the copy onto itself changes nothing.
  axis_point_from_f(1, q, q, err);
  EXPECT_EQ(q, p);
  // CALCUL is only shifted, and vectors ignore translation, so p comes back unchanged.
  axis_vector_to_f(1, p, q, err);
  EXPECT_EQ(q, p);
  axis_vector_from_f(1, p, q, err);
  EXPECT_EQ(q, p);
  EXPECT_EQ(err, status::ok);

  Matrix m;
  axis_get_to_f(1, m, err);
  EXPECT_EQ(m, shift(0, 0, -10));
  axis_get_from_f(1, m, err);
  EXPECT_EQ(m, shift(0, 0, 10));
}

TEST_F(AxisFixture, ArrayDoors) {
  int no = 3;
  int err = 77;
  axis_define_f(no, matrix_file("outil6.mul", shift(0, 0, 10)), err);
  ASSERT_EQ(err, status::ok);
  // The second point lies exactly at axis_marker_limit, which the array forms leave alone.
  const std::vector<Vec3> p{{0, 0, 0}, {90000, 0, 0}, {5, 5, 5}};
  // The -1 values show which points a door has written: with n = 2 the third must keep them.
  std::vector<Vec3> q(3, Vec3{-1, -1, -1});

  axis_points_to_f(1, 2, p, q, err);
  EXPECT_EQ(err, status::ok);
  EXPECT_EQ(q, (std::vector<Vec3>{{0, 0, -10}, {90000, 0, 0}, {-1, -1, -1}}));
  axis_points_from_f(1, 3, p, q, err);
  EXPECT_EQ(q[2], (Vec3{5, 5, 15}));
  axis_vectors_to_f(1, 3, p, q, err);
  EXPECT_EQ(q, p);
  axis_vectors_from_f(1, 0, p, q, err);
  EXPECT_EQ(err, status::ok);

  q.assign(3, Vec3{-1, -1, -1});
  // 4 is more than the 3 points held, so the door returns before copying and q[0] keeps its -1.
  axis_points_to_f(1, 4, p, q, err);
  EXPECT_EQ(err, status::failure) << "more points than the arrays hold";
  EXPECT_EQ(q[0], (Vec3{-1, -1, -1}));
}

}  // namespace
