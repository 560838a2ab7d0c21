#include "geometry/box_transforms.h"

#include <gtest/gtest.h>

#include "geometry/axis_test_support.h"
#include "services/status.h"

namespace {

using namespace geometry;
using namespace geometry::testing_support;
namespace status = services::status;

const Box6 part_box{-10, 20, 5, 15, 0, 100};

// A system of the part whose x leans with z by lean per unit of height.
Matrix leaning(float lean) {
  Matrix m = identity();
  m[8] = lean;
  return m;
}

struct BoxFixture : AxisFixture {
  // CALCUL is the reference; system 4 the given frame.
  void part_system(const Matrix& m1) {
    ASSERT_EQ(axis_define(3, "CAD"), status::ok);
    ASSERT_EQ(axis_set_matrices(4, m1, inverse_of(m1)), status::ok);
  }
};

void expect_box_near(const Box6& got, const Box6& want) {
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "component " << i;
}

TEST_F(BoxFixture, IdentityGivesTheBoxBack) {
  ASSERT_EQ(axis_define(3, "CAD"), status::ok);
  Box6 out{};
  boxtocal(part_box, out, 1);
  EXPECT_EQ(out, part_box);
}

TEST_F(BoxFixture, SystemThatCannotCarryGivesTheBoxOfTheCorners) {
  // CALCUL not valid yet: every corner comes back as it is.
  Box6 out{};
  boxtocal(part_box, out, 4);
  EXPECT_EQ(out, part_box);
  float x, y, z;
  pointtocal(1, 2, 3, x, y, z, 4);
  EXPECT_EQ((Vec3{x, y, z}), (Vec3{1, 2, 3}));
}

TEST_F(BoxFixture, BoxOfCalculByLean) {
  // The exact image box is the matrix library's; five corners reach it
  // only while the Z axis stands upright.
  const struct {
    const char* what;
    Matrix m1;
    bool all_corners_needed;
  } cases[] = {
      {"turned about Z", quarter_turn(7, -3, 2), false},
      {"leaning beyond 0.001 per 10", leaning(0.0002f), true},
      {"on its side", [] {
         Matrix m = identity();
         m[5] = 0, m[6] = 1, m[9] = -1, m[10] = 0;  // a quarter turn about X
         return m;
       }(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_axis_systems();
    part_system(c.m1);
    Box6 exact;
    box_transform(part_box, axis_system(4)->m3, exact);
    Box6 out{};
    boxtocal(part_box, out, 4);
    expect_box_near(out, exact);
  }
}

TEST_F(BoxFixture, SlightLeanUsesFiveCorners) {
  // 0.0005 per 10 units: upright for the test, so the upper corners at
  // xmax are never carried and xmax stays that of the lower face.
  part_system(leaning(0.00005f));
  Box6 out{};
  boxtocal(part_box, out, 4);
  EXPECT_FLOAT_EQ(out[1], 20.0f);
  EXPECT_FLOAT_EQ(out[0], -10.0f);
  Box6 exact;
  box_transform(part_box, axis_system(4)->m3, exact);
  EXPECT_GT(exact[1], out[1]);
}

TEST_F(BoxFixture, BoxMayBeItsOwnResult) {
  part_system(quarter_turn(0, 0, 0));
  Box6 box = part_box;
  boxtocal(box, box, 4);
  expect_box_near(box, {-15, -5, -10, 20, 0, 100});
}

TEST_F(BoxFixture, PointsGoToCalculAndBack) {
  ASSERT_EQ(axis_define(3, matrix_file("outil7.mul", quarter_turn(50, 0, -5))), status::ok);
  ASSERT_EQ(axis_set_matrices(4, shift(1, 2, 3), shift(-1, -2, -3)), status::ok);
  float x, y, z;
  pointtocal(10, 20, 30, x, y, z, 4);
  EXPECT_NE(x, 10.0f);
  pointfromcal(x, y, z, x, y, z, 4);
  expect_near({x, y, z}, {10, 20, 30});

  pointtocal(99999, 20, 30, x, y, z, 4);
  EXPECT_EQ((Vec3{x, y, z}), (Vec3{99999, 20, 30})) << "a marker passes unchanged";
  pointfromcal(99999, 20, 30, x, y, z, 4);
  EXPECT_EQ((Vec3{x, y, z}), (Vec3{99999, 20, 30}));
}

TEST(BoxExtension, WidensOnlyWhereThePointLiesOutside) {
  const struct {
    Vec3 point;
    Box6 want;
  } cases[] = {
      {{0, 0, 0}, {-1, 1, -1, 1, -1, 1}},
      {{5, 0, 0}, {-1, 5, -1, 1, -1, 1}},
      {{0, -7, 0}, {-1, 1, -7, 1, -1, 1}},
      {{-2, 3, 9}, {-2, 1, -1, 3, -1, 9}},
  };
  for (const auto& c : cases) {
    Box6 box{-1, 1, -1, 1, -1, 1};
    boxext(c.point[0], c.point[1], c.point[2], box);
    EXPECT_EQ(box, c.want);
  }
  // An empty box takes the point as both of its limits.
  Box6 empty{999999, -999999, 999999, -999999, 999999, -999999};
  boxext(1, 2, 3, empty);
  EXPECT_EQ(empty, (Box6{1, 1, 2, 2, 3, 3}));
}

}  // namespace
