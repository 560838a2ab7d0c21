/*
 * Takes the table of axis systems from its start state through definitions, transforms and
 * failures, and checks the entries, the status codes and the recorded messages. Order matters in
 * these tests: transforms work only once system 3 (CALCUL) is valid, and the first successful
 * definition also settles system 2 (MACHINE) from the zone. A transfo.dat that is to count must
 * therefore be written before that. Expected matrices follow from M3 = M1 x CALCUL.M2 and M4 =
 * CALCUL.M1 x M2.
 */
#include "geometry/axis_systems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "geometry/axis_test_support.h"
#include "services/status.h"

namespace {

using namespace geometry;
using namespace geometry::testing_support;
namespace status = services::status;

// no must be 1 to 8: outside that range axis_system gives nullptr, which is dereferenced here.
int flags_of(int no) { return axis_system(no)->flags; }
bool is_valid(int no) { return (flags_of(no) & axis_flags::valid) != 0; }

TEST_F(AxisFixture, TableAtTheStartOfARun) {
  const struct {
    int no;
    const char* name;
    // The flags are sums of bits: 7 = defined 1 + valid 2 + m1_identity 4. MACHINE has 5, without
    // valid, which is what makes its file load on first need.
    int flags;
  } cases[] = {{1, "CAD", 7}, {2, "MACHINE", 5}, {3, "CALCUL", 1}, {4, "", 0}, {8, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    EXPECT_EQ(axis_system(c.no)->name, c.name);
    EXPECT_EQ(flags_of(c.no), c.flags);
  }
  EXPECT_EQ(axis_system(0), nullptr);
  EXPECT_EQ(axis_system(9), nullptr);
}

TEST_F(AxisFixture, EveryTransformFailsUntilCalculIsValid) {
  Vec3 p{1, 2, 3};
  // System 1 is valid from the start, so these failures come from CALCUL alone.
  EXPECT_EQ(axis_point_to(1, p), status::failure);
  EXPECT_EQ(axis_vector_from(1, p), status::failure);
  EXPECT_EQ(axis_points_to(1, std::span<Vec3>(&p, 1)), status::failure);
  EXPECT_EQ(p, (Vec3{1, 2, 3}));
  // Starting from a shift shows that a refused call overwrites the matrix with the identity.
  Matrix m = shift(1, 1, 1);
  EXPECT_EQ(axis_get_to(1, m), status::failure);
  EXPECT_EQ(m, identity());

  // With CALCUL valid, the failures below can only come from the number.
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  for (const int outside : {0, 9, -1}) {
    EXPECT_EQ(axis_point_to(outside, p), status::failure);
    EXPECT_EQ(axis_define(outside, "CAD"), status::failure);
  }
}

TEST_F(AxisFixture, CalculAsCadMakesEveryM3TheM1) {
  const Matrix m1 = shift(10, -5, 2.5f);
  // CALCUL is not valid yet, so nothing is combined for system 4 here; its M3 comes from the loop
  // in refresh when CALCUL is defined.
  ASSERT_EQ(axis_define(4, matrix_file("tool.mul", m1)), status::ok);
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);

  // No transfo.dat in the zone: MACHINE is the reference under the file's name.
  EXPECT_EQ(axis_system(2)->name, zone + "/transfo.dat");
  // The mask keeps defined, valid and m1_identity, and leaves out m3_identity, which is set here
  // as well.
  EXPECT_EQ(flags_of(2) & 7, 7);
  for (const int no : {1, 2, 3, 4}) {
    SCOPED_TRACE(no);
    expect_matrix_near(axis_system(no)->m3, axis_system(no)->m1);
  }
  EXPECT_NE(flags_of(1) & axis_flags::m3_identity, 0);
  EXPECT_EQ(flags_of(4) & axis_flags::m3_identity, 0);

  Vec3 p{1, 2, 3};
  EXPECT_EQ(axis_point_to(1, p), status::ok);
  EXPECT_EQ(p, (Vec3{1, 2, 3}));
  // (1, 2, 3) + (10, -5, 2.5) = (11, -3, 5.5); the vector form below adds no translation and
  // leaves it so.
  EXPECT_EQ(axis_point_to(4, p), status::ok);
  expect_near(p, {11, -3, 5.5f});
  EXPECT_EQ(axis_vector_to(4, p), status::ok);
  expect_near(p, {11, -3, 5.5f});
}

TEST_F(AxisFixture, ScaledCalcul) {
  // M1 is scaled by 1 / 2 and M2 by 2. Both factors are exact in binary, so the matrices can be
  // compared for equality.
  ASSERT_EQ(axis_define_scaled(3, 2.0f, matrix_file("outil1.mul", identity())), status::ok);
  Matrix half = identity();
  Matrix twice = identity();
  for (const std::size_t i : {0u, 5u, 10u}) {
    half[i] = 0.5f;
    twice[i] = 2.0f;
  }
  EXPECT_EQ(axis_system(3)->m1, half);
  EXPECT_EQ(axis_system(3)->m2, twice);
  EXPECT_EQ(flags_of(3) & axis_flags::m1_identity, 0);

  // Going to CALCUL applies its M2, so 2 becomes 4; the way back applies its M1 and halves again.
  Vec3 p{2, 4, 6};
  ASSERT_EQ(axis_point_to(1, p), status::ok);
  EXPECT_EQ(p, (Vec3{4, 8, 12}));
  ASSERT_EQ(axis_point_from(1, p), status::ok);
  EXPECT_EQ(p, (Vec3{2, 4, 6}));
}

TEST_F(AxisFixture, ZeroScaleIsRefused) {
  for (const float scale : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // axis_load makes the system valid first, then axis_scale clears the bit and fails. Each pass
    // therefore starts from a valid system, and the NaN case does not merely inherit the result of
    // the 0 case.
    EXPECT_EQ(axis_define_scaled(3, scale, "CAD"), status::failure);
    EXPECT_FALSE(is_valid(3));
  }
}

TEST_F(AxisFixture, PointsAndVectorsGoToCalculAndBack) {
  ASSERT_EQ(axis_define(3, matrix_file("outil2.mul", quarter_turn(100, 50, -20))), status::ok);
  // System 5 is only shifted, so a vector sent from it feels nothing but the turn of CALCUL.
  ASSERT_EQ(axis_define(5, matrix_file("part.ref", shift(3, 4, 5))), status::ok);

  const Vec3 start{12.5f, -7.25f, 33};
  Vec3 p = start;
  // The point arrives at (-53.25, 84.5, 58): CALCUL takes y - 50 as its x and 100 - x as its y.
  ASSERT_EQ(axis_point_to(5, p), status::ok);
  // In the reference (15.5, -3.25, 38); CALCUL is turned and shifted from it.
  expect_near(p, {-3.25f - 50, -(15.5f - 100), 38 + 20});
  ASSERT_EQ(axis_point_from(5, p), status::ok);
  expect_near(p, start);

  Vec3 v = start;
  ASSERT_EQ(axis_vector_to(5, v), status::ok);
  // The same turn without the shifts: (x, y, z) becomes (y, -x, z).
  expect_near(v, {-7.25f, -12.5f, 33});
  ASSERT_EQ(axis_vector_from(5, v), status::ok);
  expect_near(v, start);

  std::vector<Vec3> many{start, {0, 0, 0}, {-1, 1, 2}};
  const auto given = many;
  ASSERT_EQ(axis_points_to(5, many), status::ok);
  ASSERT_EQ(axis_points_from(5, many), status::ok);
  for (std::size_t i = 0; i < many.size(); ++i) expect_near(many[i], given[i]);

  Matrix to;
  Matrix from;
  ASSERT_EQ(axis_get_to(5, to), status::ok);
  ASSERT_EQ(axis_get_from(5, from), status::ok);
  EXPECT_EQ(to, axis_system(5)->m3);
  EXPECT_EQ(from, axis_system(5)->m4);
}

TEST_F(AxisFixture, MarkersAreNotTransformed) {
  // A turn is needed here: a plain shift would leave vectors as they are, and the check that the
  // single forms move the point at the limit would fail for them.
  ASSERT_EQ(axis_define(3, matrix_file("outil3.mul", quarter_turn(1, 1, 1))), status::ok);
  using Single = int (*)(int, Vec3&);
  using Array = int (*)(int, std::span<Vec3>);
  const Single singles[] = {axis_point_to, axis_point_from, axis_vector_to, axis_vector_from};
  const Array arrays[] = {axis_points_to, axis_points_from, axis_vectors_to, axis_vectors_from};
  const Vec3 marker{99999, 5, 5};
  // The two kinds differ exactly at the limit: the single forms skip x above 90000, the array
  // forms x of 90000 or more.
  const Vec3 at_limit{90000, 5, 5};
  for (std::size_t form = 0; form < 4; ++form) {
    SCOPED_TRACE(form);
    Vec3 p = marker;
    EXPECT_EQ(singles[form](1, p), status::ok);
    EXPECT_EQ(p, marker);
    p = at_limit;
    singles[form](1, p);
    EXPECT_NE(p, at_limit) << "transformed by the single forms";

    std::vector<Vec3> points{marker, at_limit};
    EXPECT_EQ(arrays[form](1, points), status::ok);
    EXPECT_EQ(points[0], marker);
    EXPECT_EQ(points[1], at_limit);
  }
}

TEST_F(AxisFixture, RedefiningCalculRecomputesEveryValidSystem) {
  const Matrix m1 = shift(10, 0, 0);
  ASSERT_EQ(axis_define(4, matrix_file("a.mul", m1)), status::ok);
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  // The new CALCUL has to reach systems that were combined with the old one. System 4 is not
  // defined again, yet its M3 must change.
  ASSERT_EQ(axis_define(3, matrix_file("calcul.mul", shift(0, 0, 7))), status::ok);

  Matrix want;
  // CALCUL lies 7 higher in z, so its M2 shifts by -7, and the origin of system 4 arrives at (10,
  // 0, -7).
  mat_multiply(m1, shift(0, 0, -7), want);
  expect_matrix_near(axis_system(4)->m3, want);
  Vec3 p{0, 0, 0};
  ASSERT_EQ(axis_point_to(4, p), status::ok);
  expect_near(p, {10, 0, -7});
  // System 1 is no longer CALCUL itself.
  EXPECT_EQ(flags_of(1) & axis_flags::m3_identity, 0);
}

TEST_F(AxisFixture, MachineComesFromTheZoneFile) {
  // Written before any definition, since MACHINE is not read again once it is valid.
  config.scratch.write("zone/transfo.dat", matrix_text(shift(0, 0, 100), shift(0, 0, -100)));
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  EXPECT_TRUE(is_valid(2));
  EXPECT_EQ(axis_system(2)->name, "MACHINE");  // a file keeps the former name
  Vec3 p{1, 2, 3};
  // CALCUL is the reference, so M3 is the file's M1 and z becomes 3 + 100 = 103.
  ASSERT_EQ(axis_point_to(2, p), status::ok);
  EXPECT_EQ(p, (Vec3{1, 2, 103}));

  // Without the file an explicit MACHINE is the reference.
  reset_axis_systems();
  std::filesystem::remove(zone + "/transfo.dat");
  ASSERT_EQ(axis_define(2, "MACHINE"), status::ok);
  EXPECT_EQ(flags_of(2) & 7, 7);
  EXPECT_EQ(axis_system(2)->m1, identity());
}

TEST_F(AxisFixture, MachineFileThatCannotBeReadStaysInvalid) {
  const std::string path = config.scratch.write("zone/transfo.dat", "garbage\n");
  // The definition of CALCUL succeeds although loading MACHINE fails on the way:
  // load_machine_when_needed does not pass that status on.
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  EXPECT_FALSE(is_valid(2));
  Vec3 p{1, 2, 3};
  EXPECT_EQ(axis_point_to(2, p), status::failure);
  // There is one message although two forms were tried, since the 4x4 form hands over to the 3x3
  // form silently. A later update would read the file again and report again, as MACHINE is still
  // not valid.
  EXPECT_EQ(errors(), std::vector<std::string>{"read error " + path});
}

TEST_F(AxisFixture, FailedRedefinitionLeavesTheSystemInvalid) {
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  ASSERT_EQ(axis_define(4, matrix_file("a.mul", shift(1, 2, 3))), status::ok);
  // The valid bit is cleared before the file is opened, so the earlier shift no longer serves,
  // even though its matrices remain in the entry.
  EXPECT_EQ(axis_define(4, zone + "/none.mul"), status::failure);
  EXPECT_TRUE(errors().empty()) << "a missing file has no message";
  EXPECT_FALSE(is_valid(4));
  Vec3 p{0, 0, 0};
  EXPECT_EQ(axis_point_to(4, p), status::failure);
  EXPECT_EQ(p, (Vec3{0, 0, 0}));
}

TEST_F(AxisFixture, MatrixFileForms) {
  // The 3x3 form carries no translation, so its expected matrix is the turn alone.
  Matrix turned = quarter_turn(0, 0, 0);
  const std::string four_by_four = matrix_text(quarter_turn(1, 2, 3), inverse_of(quarter_turn(1, 2, 3)));
  const std::string three_by_three = matrix_text(turned, inverse_of(turned), 3);
  // A bad last line of M2 spoils the 4x4 form; its first seven lines still
  // give a 3x3 reading (whose M2 is taken from the fourth column lines of M1).
  std::string spoilt = four_by_four.substr(0, four_by_four.rfind('\n', four_by_four.size() - 2) + 1) + "x\n";
  std::string bad_early = four_by_four;
  bad_early.replace(bad_early.find('\n') + 1, 2, "xx");
  const struct {
    const char* what;
    std::string text;
    int result;
    bool read_error;
    Matrix m1;
  } cases[] = {
      {"4x4", four_by_four, status::ok, false, quarter_turn(1, 2, 3)},
      {"3x3", three_by_three, status::ok, false, turned},
      {"bad last line", spoilt, status::ok, false, turned},
      {"bad in both forms", bad_early, status::failure, true, identity()},
      {"too short", "  1\n  1.0  0.0  0.0\n", status::failure, true, identity()},
      {"empty", "", status::failure, true, identity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Table and messages start afresh for each case; otherwise a valid bit or an error from the
    // case before could decide this one.
    reset_axis_systems();
    services::testing_support::recorded_errors().clear();
    const std::string path = config.scratch.write("zone/m.mul", c.text);
    EXPECT_EQ(axis_read4(path, 4), c.result);
    EXPECT_EQ(is_valid(4), c.result == status::ok);
    // A failed read does not touch the matrices, so M1 says something about the file only on
    // success.
    if (c.result == status::ok) {
      EXPECT_EQ(axis_system(4)->m1, c.m1);
    }
    const std::vector<std::string> none;
    EXPECT_EQ(errors(), c.read_error ? std::vector<std::string>{"read error " + path} : none);
  }
}

TEST_F(AxisFixture, ThreeByThreeFormAlone) {
  const std::string four_by_four = config.scratch.write("zone/m.mul", matrix_text(shift(1, 2, 3), shift(-1, -2, -3)));
  // A 4x4 file read as 3x3 takes its first three values of each line.
  EXPECT_EQ(axis_read3(four_by_four, 5), status::ok);
  // The shift stands in the fourth column line, which the 3x3 form takes as the first line of M2;
  // M1 is left as the identity.
  EXPECT_EQ(axis_system(5)->m1, identity());
  EXPECT_NE(flags_of(5) & axis_flags::m1_identity, 0);
  // The same system was valid a moment ago, so this also shows that a missing file clears the bit.
  EXPECT_EQ(axis_read3(zone + "/none", 5), status::failure);
  EXPECT_FALSE(is_valid(5));
}

TEST_F(AxisFixture, IdentityBitFollowsTheMatrixRead) {
  ASSERT_EQ(axis_define(4, "CAD"), status::ok);
  EXPECT_NE(flags_of(4) & axis_flags::m1_identity, 0);
  ASSERT_EQ(axis_define(4, matrix_file("a.mul", shift(1, 0, 0))), status::ok);
  // A bit left over from "CAD" would claim an identity that the file has replaced.
  EXPECT_EQ(flags_of(4) & axis_flags::m1_identity, 0);
  // A definition by path does not write the name, so the entry still carries the one from its
  // first definition.
  EXPECT_EQ(axis_system(4)->name, "CAD");
}

TEST_F(AxisFixture, FileThatCannotBeOpened) {
  // The superuser opens files whatever their permission bits, so the failure could not be
  // produced.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind this user";
  const std::string path = matrix_file("locked.mul", identity());
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(axis_read4(path, 4), status::failure);
  // A file that cannot be opened is reported at once, without an attempt at the 3x3 form.
  EXPECT_EQ(errors(), std::vector<std::string>{"cannot open " + path});
}

TEST_F(AxisFixture, MatricesGivenDirectly) {
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  // The caller supplies both matrices: axis_set_matrices stores M2 as given and does not check
  // that it is the inverse of M1.
  ASSERT_EQ(axis_set_matrices(6, shift(0, 5, 0), shift(0, -5, 0)), status::ok);
  EXPECT_EQ(flags_of(6) & 3, 3);
  Vec3 p{0, 0, 0};
  ASSERT_EQ(axis_point_to(6, p), status::ok);
  EXPECT_EQ(p, (Vec3{0, 5, 0}));
  EXPECT_EQ(axis_set_matrices(9, identity(), identity()), status::failure);
}

TEST_F(AxisFixture, ResetRestoresTheStart) {
  // This also makes MACHINE valid, so the 5 expected for system 2 at the end shows that the reset
  // makes it load again on the next need.
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  ASSERT_EQ(axis_define(7, "CAD"), status::ok);
  reset_axis_systems();
  EXPECT_EQ(flags_of(3), 1);
  EXPECT_EQ(flags_of(7), 0);
  EXPECT_EQ(flags_of(2), 5);
}

}  // namespace
