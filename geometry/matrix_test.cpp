/*
 * Checks the matrix routines against small cases worked out by hand. Points are row vectors and
 * the shift sits in elements 12 to 14, so a product applies its left factor first. Most exact
 * comparisons use whole numbers that floats hold without rounding, while turns by angles and
 * inverses are compared within a tolerance. The helpers build an identity, a shift and a list of
 * affine matrices from which the inverse test draws its cases.
 */
#include "geometry/matrix.h"

#include <gtest/gtest.h>

#include <numbers>

#include "services/config_test_support.h"
#include "services/library_profile.h"

namespace {

using namespace geometry;

Matrix identity() {
  Matrix m;
  mat_identity(m);
  return m;
}

Matrix translation(float x, float y, float z) {
  Matrix m = identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// A quarter turn about Z (x goes to y), then a shift along X.
constexpr Matrix quarter_turn_and_shift{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};

// Affine matrices of several kinds: turns, scales, shears and shifts.
std::vector<Matrix> affine_cases() {
  // The scale has determinant 2 * 0.5 * -4 = -4, so it also mirrors Z. The last matrix shears x
  // into y, y into z and z into x, with determinant 1.09375. None of these is singular, which the
  // inverse test relies on.
  std::vector<Matrix> cases{quarter_turn_and_shift, translation(1.5f, -2.0f, 3.25f),
                            Matrix{2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -4, 0, 0, 0, 0, 1},
                            Matrix{1, 0.5f, 0, 0, 0, 1, 0.25f, 0, 0.75f, 0, 1, 0, -1, 2, 0.5f, 1}};
  Matrix turned = translation(2.0f, 1.0f, -3.0f);
  mat_rotate(turned, 0.3, -1.1, 2.5);
  cases.push_back(turned);
  return cases;
}

TEST(Matrix, ProductWithIdentityAndInPlace) {
  const Matrix a = quarter_turn_and_shift;
  Matrix out;
  mat_multiply(identity(), a, out);
  EXPECT_EQ(out, a);
  mat_multiply(a, identity(), out);
  EXPECT_EQ(out, a);

  // A x B applies A first: the quarter turn, then a shift along Y.
  Matrix product = a;
  // The output is also the left factor here, so the product has to be formed from the old
  // elements. The point (1, 0, 0) goes to (10, 1, 0) by the turn and its shift, then to (10, 6,
  // 0); the opposite order would give (5, 1, 0).
  mat_multiply(product, translation(0, 5, 0), product);
  Vec3 image;
  point_transform({1, 0, 0}, product, image);
  EXPECT_EQ(image, (Vec3{10, 6, 0}));
  Matrix shift = translation(0, 5, 0);
  // Now the output is the right factor, the other way in which an early write could spoil an
  // element still to be read.
  mat_multiply(a, shift, shift);
  EXPECT_EQ(shift, product);
}

TEST(Matrix, PointTakesTheTranslationAndVectorDoesNot) {
  const Matrix m = translation(10, 0, 0);
  Vec3 image;
  point_transform({1, 2, 3}, m, image);
  EXPECT_EQ(image, (Vec3{11, 2, 3}));
  vec_transform({1, 2, 3}, m, image);
  EXPECT_EQ(image, (Vec3{1, 2, 3}));
  Vec3 p{1, 2, 3};
  // Input and output are the same vector: x = -2 + 10 = 8 and y = 1, the old x. Had the new x been
  // stored first, y would come out as 8.
  point_transform(p, quarter_turn_and_shift, p);
  EXPECT_EQ(p, (Vec3{8, 1, 3}));
}

TEST(Matrix, RealEquality) {
  // The tolerance is about 1e-6, absolute near zero and relative for large values: 1000 and
  // 1000.0009 are equal although they differ by 9e-4, while 0 and 2e-6 are not.
  const struct {
    double a, b;
    int equal;
  } cases[] = {{1.0, 1.0000005, 1}, {1.0, 1.000002, 0}, {0.0, 5e-7, 1}, {0.0, 2e-6, 0}, {5e-7, -5e-7, 1},
               {1000.0, 1000.0009, 1}, {1000.0, 1000.0011, 0}, {-2.0, 2.0, 0}, {2e-6, 0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(real_equal(c.a, c.b), c.equal);
  }
}

TEST(Matrix, EqualityOfMatricesTuplesAndBoxes) {
  Matrix near = identity();
  near[0] = 1.0000005f;
  near[12] = 5e-7f;
  const Matrix one = identity();
  EXPECT_EQ(mat_equal(&one, &near), 1);
  near[13] = 2e-6f;
  EXPECT_EQ(mat_equal(&one, &near), 0);
  // A null matrix on either side compares as different and must not be read.
  EXPECT_EQ(mat_equal(&one, nullptr), 0);
  EXPECT_EQ(mat_equal(nullptr, &one), 0);

  // Tuples and boxes compare absolutely: large values must agree closely.
  EXPECT_EQ(tuple_equal({1, 2, 3, 4}, {1, 2, 3, 4.0000005f}), 1);
  EXPECT_EQ(tuple_equal({1000, 0, 0, 0}, {1000.0001f, 0, 0, 0}), 0);
  EXPECT_EQ(box_equal({0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1}), 1);
  EXPECT_EQ(box_equal({0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1.00001f}), 0);
}

TEST(Matrix, InverseUndoesTheMatrix) {
  for (const Matrix& m : affine_cases()) {
    SCOPED_TRACE(testing::PrintToString(m));
    Matrix inverse;
    ASSERT_EQ(mat_inverse(m, inverse), 0);
    Matrix product;
    // The product is tested with mat_equal, since rounding in the inverse keeps it from being an
    // exact identity.
    mat_multiply(m, inverse, product);
    const Matrix one = identity();
    EXPECT_EQ(mat_equal(&product, &one), 1) << testing::PrintToString(product);

    for (const Vec3& p : {Vec3{1, 2, 3}, Vec3{-4.5f, 0.25f, 7}}) {
      Vec3 there;
      Vec3 back;
      point_transform(p, m, there);
      point_transform(there, inverse, back);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 1e-5) << i;
    }
  }
}

TEST(Matrix, SingularMatrixHasNoInverse) {
  Matrix flat = identity();
  flat[10] = 0;
  // The output starts as a recognisable shift, so the test can tell that a failed inverse leaves
  // it untouched.
  Matrix out = translation(1, 2, 3);
  EXPECT_EQ(mat_inverse(flat, out), -1);
  EXPECT_EQ(out, translation(1, 2, 3));
}

TEST(Matrix, RotationTurnsRowVectorsAndEulerAnglesGiveItBack) {
  Matrix m = identity();
  ASSERT_EQ(mat_rotate(m, std::numbers::pi / 2, 0, 0), 0);
  Vec3 image;
  vec_transform({0, 1, 0}, m, image);
  EXPECT_NEAR(image[0], 0, 1e-7);
  EXPECT_NEAR(image[1], 0, 1e-7);
  EXPECT_NEAR(image[2], 1, 1e-7);

  const struct {
    // Each middle angle lies strictly between -pi/2 and pi/2. Outside that range another set of
    // three angles gives the same turn, and the angles recovered need not be the ones put in.
    double a, b, c;
  } angles[] = {{0.3, -0.4, 1.2}, {1.2, 0.5, -2.0}, {-2.6, 0.2, 0.1}, {0, 0, 0}};
  for (const auto& angle : angles) {
    SCOPED_TRACE(testing::Message() << angle.a << " " << angle.b << " " << angle.c);
    Matrix turned = identity();
    mat_rotate(turned, angle.a, angle.b, angle.c);
    double a, b, c;
    mat_euler(turned, a, b, c, 1);
    EXPECT_NEAR(a, angle.a, 1e-5);
    EXPECT_NEAR(b, angle.b, 1e-5);
    EXPECT_NEAR(c, angle.c, 1e-5);

    // The other order: Z first, then Y, then X.
    Matrix reversed = identity();
    mat_rotate(reversed, 0, 0, angle.c);
    mat_rotate(reversed, 0, angle.b, 0);
    mat_rotate(reversed, angle.a, 0, 0);
    mat_euler(reversed, a, b, c, 0);
    EXPECT_NEAR(a, angle.a, 1e-5);
    EXPECT_NEAR(b, angle.b, 1e-5);
    EXPECT_NEAR(c, angle.c, 1e-5);
  }
}

TEST(Matrix, ProgramsWithoutRotationKeepTheMatrix) {
  services::testing_support::StateGuard state;
  services::LibraryProfile early;
  early.matrix_library = services::MatrixLibrary::without_rotation_and_holder;
  services::set_library_profile(early);
  Matrix m = translation(1, 2, 3);
  // Under this profile the turn is refused with -1, the matrix keeps its elements and exactly one
  // error is recorded.
  EXPECT_EQ(mat_rotate(m, 1, 0, 0), -1);
  EXPECT_EQ(m, translation(1, 2, 3));
  EXPECT_EQ(services::testing_support::recorded_errors().size(), 1u);
}

TEST(Matrix, BoxImageHoldsTheTurnedBox) {
  Box6 image;
  // The turn gives x = 10 - y and y = the old x, so y from 0 to 3 becomes x from 7 to 10. The
  // minimum of x comes from the maximum of y, so the limits must be sorted again after the
  // transform.
  box_transform({0, 2, 0, 3, 0, 1}, quarter_turn_and_shift, image);
  EXPECT_EQ(image, (Box6{7, 10, 0, 2, 0, 1}));

  Matrix mirrored = identity();
  mirrored[0] = -1;
  mirrored[10] = 2;
  box_transform({1, 2, -1, 1, 0, 3}, mirrored, image);
  EXPECT_EQ(image, (Box6{-2, -1, -1, 1, 0, 6}));
}

}  // namespace
