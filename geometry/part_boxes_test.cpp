/*
 * Checks the box and value routines against small parts built in a scratch zone. The fixture
 * writes entities and display blocks through the write side, and the tests compare the results
 * with boxes worked out by hand. The last test writes the files directly instead, to get blocks
 * that are cut short or hold impossible counts.
 */
#include "geometry/part_boxes.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry/axis_test_support.h"
#include "geometry/box_transforms.h"
#include "geometry/part_model_test_support.h"
#include "services/status.h"

namespace {

using namespace geometry;
using namespace geometry::part_testing;
namespace status = services::status;

const Box6 no_part{999999, -999999, 999999, -999999, 999999, -999999};
const Box6 reset_box{9999999, -9999999, 9999999, -9999999, 9999999, -9999999};

struct BoxZone : PartZone {
  // CALCUL starts on the CAD system, so expected boxes equal the written coordinates until a test
  // shifts it.
  BoxZone() { EXPECT_EQ(axis_define(axis_calcul, "CAD"), status::ok); }

  // An entity of the write side with its status, kind, value and box.
  int entity(int status, int kind, float value, const Box6* box, bool display = true) {
    int id = 0, err = 0;
    base_add_entity(1, id, err);
    base_set_status(id, status, err);
    base_set_kind(id, kind, err);
    base_set_value(id, value, err);
    // Any start other than 0 makes the entity count as displayed for part_box and
    // part_value_range, which do not read the block itself.
    if (display) base_set_field(id, entity_field::visu_start, 3.0f, err);
    if (box) writedim(id, *box, err);
    EXPECT_EQ(err, 0);
    return id;
  }
  void points(int id, const std::vector<Record>& block) {
    int err = 0;
    startvisu(id, err);
    EXPECT_EQ(err, 0);
    for (const Record& p : block) addvisu(p[0], p[1], p[2]);
  }
};

TEST_F(BoxZone, PartWithoutEntitiesHasTheEmptyBox) {
  Box6 box{};
  part_box(0, box);
  EXPECT_EQ(box, no_part);  // no model at all
  write_model({});
  part_box(1, box);
  EXPECT_EQ(box, no_part);
  float low = 0, high = 0;
  part_value_range(low, high);
  EXPECT_EQ(low, 99999.0f);
  EXPECT_EQ(high, -99999.0f);
  entity_boxes(1, box);
  EXPECT_EQ(box, reset_box);
}

TEST_F(BoxZone, PartBoxTakesTheActiveEntitiesWithABox) {
  base_setmode(3);
  const Box6 a{0, 1, 0, 1, 0, 1}, b{-5, 0, 2, 3, 0, 1}, c{-50, 50, -50, 50, -50, 50};
  const Box6 none{99999, -99999, 0, 0, 0, 0};
  entity(1, 0, 2, &a);
  entity(1, 3, -3, &b);                 // kind 3: out with mode 1
  const int marked = entity(1, 0, 100, &c);
  int err = 0;
  // Replaces the wide box c and moves the entity to status 2, so neither its box nor its value of
  // 100 may show up below.
  writedim(marked, none, err);  // no geometry: status 2
  entity(1, 0, 100, &c, false);         // no display block
  entity(3, 0, 100, &c);                // disabled
  entity(1, 0, 7, nullptr);             // no box written: the null record
  int value = 0;
  base_get_status(marked, value, err);
  EXPECT_EQ(value, 2);

  Box6 box{};
  part_box(1, box);
  EXPECT_EQ(box, a);
  int unit = -1;
  subfile_unit(subfile_dim, unit);
  EXPECT_EQ(unit, 0);  // closed after the walk
  part_box(0, box);
  // Mode 0 lets b in: x runs from b's -5 to a's 1, y from a's 0 to b's 3, and z is 0..1 in both.
  EXPECT_EQ(box, (Box6{-5, 1, 0, 3, 0, 1}));

  float low = 0, high = 0;
  part_value_range(low, high);
  EXPECT_EQ(low, 2.0f);  // values do not ask for a box
  // The 7 belongs to the entity without a box. The values of 100 drop out by status or missing
  // display block, and -3 by its kind.
  EXPECT_EQ(high, 7.0f);
}

TEST_F(BoxZone, DisplayPointsWidenTheBoxInCalcul) {
  base_setmode(3);
  const int first = entity(1, 0, 0, nullptr);
  const int excluded = entity(1, 3, 0, nullptr);
  const int without_status = entity(0, 0, 0, nullptr);
  points(first, {{1, 2, 3}, {95000, 50, 50}, {-4, 0, 95000}, {-1, 5, -2}});
  points(excluded, {{100, 100, 100}});
  points(without_status, {{-100, -100, -100}});
  Box6 box{};
  entity_boxes(1, box);
  // The two points holding 95000 are no points and go whole, otherwise x would reach -4 and y
  // would start at 0. The points (1, 2, 3) and (-1, 5, -2) remain.
  EXPECT_EQ(box, (Box6{-1, 1, 2, 5, -2, 3}));
  entity_boxes(0, box);
  // The kind 3 entity's point at 100 now counts, but the entity with status 0 stays out in both
  // modes.
  EXPECT_EQ(box, (Box6{-1, 100, 2, 100, -2, 100}));

  // CALCUL shifted by 10 along x: CAD points lie 10 lower in it.
  const Matrix m1 = testing_support::shift(10, 0, 0);
  ASSERT_EQ(axis_set_matrices(axis_calcul, m1, testing_support::inverse_of(m1)), status::ok);
  entity_box(first, box);
  // Only x moves, from -1..1 to -11..-9.
  EXPECT_EQ(box, (Box6{-11, -9, 2, 5, -2, 3}));
}

TEST_F(BoxZone, FaceBlockOfAGridAndARun) {
  base_setmode(3);
  const int id = entity(1, 0, 0, nullptr);
  int err = 0;
  startface(id, err);
  // The item is a type record, the counts 2 and 3, and then six points at z = 1.
  addface(1, 0, 0);
  addface(2, 3, 0);
  for (int v = 0; v < 3; ++v)
    for (int u = 0; u < 2; ++u) addface(static_cast<float>(u), static_cast<float>(v), 1);
  addface(2, 0, 0);
  // A run of four points, of which 95000 is skipped though it still uses up one of the count. The
  // 0 record after them closes the chain.
  addface(4, 0, 0);
  for (float x : {-3.0f, 4.0f, 95000.0f, 0.5f}) addface(x, -1, 2);
  addface(0, 0, 0);
  const int other = entity(1, 3, 0, nullptr);
  startface(other, err);  // ends the block with its marker
  addface(7, 0, 0);       // a kind 3 entity has no face box
  addface(1, 1, 0);
  addface(500, 500, 500);
  float x = 0, y = 0, z = 0;
  // The first block has 15 records, 3 to 17, so its marker must be record 18.
  readface(18, x, y, z, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(x, block_marker);

  Box6 box{};
  entity_box(id, box);
  // The run gives x -3..4, y -1 and z 2, and the grid adds y up to 2 and z 1.
  EXPECT_EQ(box, (Box6{-3, 4, -1, 2, 1, 2}));
  entity_box(other, box);
  EXPECT_EQ(box, reset_box);
}

// Blocks that run off the end of a file, or hold counts that no file
// holds, end the walk with what was read.
TEST_F(BoxZone, BrokenBlocksEndTheWalk) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Record> face;
    Box6 expected;
  };
  // The first case fails on reading the count after its two points, and the second runs out of
  // file after one usable point. In the third the bad count stops the walk before the 9s, and in
  // the fourth -5 stops it before any point.
  const Case cases[] = {
      {"no closing marker", {marker, marker, {2, 0, 0}, {2, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {1, 2, 1, 2, 1, 2}},
      {"grid far larger than the file", {marker, marker, {1, 0, 0}, {1e9f, 1e9f, 0}, {1, 1, 1}, marker},
       {1, 1, 1, 1, 1, 1}},
      {"count not a number", {marker, marker, {2, 0, 0}, {1, 0, 0}, {3, 3, 3}, {nan, 0, 0}, {9, 9, 9}, marker},
       {3, 3, 3, 3, 3, 3}},
      {"negative count", {marker, marker, {2, 0, 0}, {-5, 0, 0}, {3, 3, 3}, marker}, reset_box},
  };
  for (const Case& c : cases) {
    reset_all();
    ASSERT_EQ(axis_define(axis_calcul, "CAD"), status::ok);
    write_model({Entity{.visu = 3, .face = 3}.record()}, false,
                {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, static_cast<float>(c.face.size())});
    write_points("basevisu.bas", {marker, marker, {1, 1, 1}});  // no closing marker either
    write_points("baseface.bas", c.face);
    Box6 box{};
    entity_box(10, box);
    Box6 expected = c.expected;
    // entity_box joins both blocks, so the count that is not a number gives 1..3 on each axis, and
    // the negative count leaves the display point alone.
    boxext(1, 1, 1, expected);  // the display point
    EXPECT_EQ(box, expected) << c.what;
  }
}

}  // namespace
