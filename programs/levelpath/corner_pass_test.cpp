/*
 * Tests the corner insertion at two levels: cornpt directly on four points, then the whole pass
 * through levpass on chain files. The fixture writes the input records, runs the engine in corner
 * mode and reads the same file back, so expectations cover separators, heights and attributes as
 * well as points. The last test loads facets to let the tool contact decide; the others depend on
 * the chain's shape.
 */
#include "programs/levelpath/corner_pass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "facets/facet_base.h"
#include "facets/tool_contact.h"
#include "programs/levelpath/pass_engine.h"
#include "programs/levelpath/pass_test_support.h"

namespace levelpath {
namespace {

using facets::testing::BaseBuilder;
using facets::testing::flat_facet;
using testing::chain;
using testing::clearance;
using testing::cut;
using testing::joined;
using testing::Point;
using testing::Records;

TEST(CornerPoint, TheLinesOfTheNeighboursMeetBeyondTheShortSegment) {
  const struct {
    const char* name;
    // P1 to P4 as x, y pairs, in cornpt's argument order.
    float p[8];
    bool found;
    // The expected corner, read only when found is true.
    float x, y;
  } cases[] = {
      {"a cut square corner", {0, 0, 10, 0, 11, 1, 11, 10}, true, 11, 0},
      {"the same corner turning clockwise", {0, 0, 10, 0, 11, -1, 11, -10}, false, 0, 0},
      {"parallel neighbours", {0, 0, 10, 0, 11, 1, 20, 1}, false, 0, 0},
      {"too little turn", {0, 0, 10, 0, 11, 0.3f, 20, 3.5f}, false, 0, 0},
      {"the lines meet on the first neighbour", {0, 0, 10, 0, 10, 1, 5, -1}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Corner corner = cornpt(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
    EXPECT_EQ(corner.found(), c.found);
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(corner.x, c.x);
    EXPECT_FLOAT_EQ(corner.y, c.y);
    // One value serves because a single case finds a corner: from C (11, 0) the foot on the
    // segment (10, 0)-(11, 1) is (10.5, 0.5), so the distance is sqrt(0.25 + 0.25). Another found
    // case would need its own expected distance.
    EXPECT_FLOAT_EQ(corner.dist, std::sqrt(0.5f));
  }
}

class CornerPass : public testing::PassZone {
 protected:
  Records run(const Records& in) {
    write_records("tslcon.sup", in);
    int mode = corner_mode;
    // The result replaces the input under the same name, and mode must come back unchanged.
    levpass(mode, 2, levels_, 0.0f, settings_);
    EXPECT_EQ(mode, corner_mode);
    return read_records("tslcon.sup");
  }
  // The corner pass's form of a chain: the opening separator and its
  // points at its height, all with attribute 1.
  static Records written(const std::vector<Point>& points, float z) {
    Records r{clearance(points.front().x, points.front().y, z)};
    for (const Point& p : points) r.push_back(cut(p.x, p.y, z));
    return r;
  }
};

TEST_F(CornerPass, AChainOfTwoPointsGetsNoCornerAndEveryPointAttributeOne) {
  EXPECT_EQ(run(chain({{0, 0, 0}, {5, 0, 0}}, 3)), written({{0, 0}, {5, 0}}, 3));
  // The pass leaves its facet tolerance set after it returns.
  EXPECT_EQ(facets::facet_tolerance(), corner_facet_tolerance);
}

TEST_F(CornerPass, CutCornersComeBackOnOpenAndClosedChains) {
  // Nothing to touch: the contact height lies far below every chain.
  const struct {
    const char* name;
    std::vector<Point> in, out;
  } cases[] = {
      {"open: the end segments get none", {{0, 0}, {10, 0}, {11, 1}, {11, 10}}, {{0, 0}, {10, 0}, {11, 0}, {11, 1}, {11, 10}}},
      {"open: too short to have neighbours", {{10, 0}, {11, 1}, {11, 10}}, {{10, 0}, {11, 1}, {11, 10}}},
      {"closed: the short segment at the start",
       {{9, 0}, {10, 1}, {10, 9}, {9, 10}, {1, 10}, {0, 9}, {0, 1}, {1, 0}, {9, 0}},
       {{9, 0}, {10, 0}, {10, 1}, {10, 9}, {10, 10}, {9, 10}, {1, 10}, {0, 10}, {0, 9}, {0, 1}, {0, 0}, {1, 0}, {9, 0}}},
      {"closed: the short segment at the end",
       {{10, 1}, {10, 9}, {9, 10}, {1, 10}, {0, 9}, {0, 1}, {1, 0}, {9, 0}, {10, 1}},
       {{10, 1}, {10, 9}, {10, 10}, {9, 10}, {1, 10}, {0, 10}, {0, 9}, {0, 1}, {0, 0}, {1, 0}, {9, 0}, {10, 0}, {10, 1}}},
      {"a segment longer than 1.5 d", {{0, 0}, {10, 0}, {12, 2}, {12, 10}}, {{0, 0}, {10, 0}, {12, 2}, {12, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second chain, at another height, shows that the pass goes on after the first and writes
    // each chain at its own level.
    EXPECT_EQ(run(joined({chain(c.in, 4), chain({{50, 50}, {60, 50}}, 3)})),
              joined({written(c.out, 4), written({{50, 50}, {60, 50}}, 3)}));
  }
}

TEST_F(CornerPass, TheToolAtTheCornerDecides) {
  // A ball of corner radius 1 over a plate: at C its centre stands at the
  // plate + 0.93 (radius offset -0.07); the chain runs at 10.
  const std::vector<Point> in{{0, 0}, {10, 0}, {11, 1}, {11, 10}};
  const std::vector<Point> with{{0, 0}, {10, 0}, {11, 0}, {11, 1}, {11, 10}};
  const struct {
    const char* name;
    float plate;
    float bump;  // a small raised square under the corner, 0 for none
    bool corner;
  } cases[] = {
      {"the tool at C above the chain", 9.5f, 0, false},
      {"as high at C as mid-segment, 0.3 below", 8.77f, 0, false},
      {"more than 0.5 below", 8.0f, 0, true},
      {"higher at C than mid-segment", 8.77f, 9.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Facet state outlives a case, so it is reset before the next base is loaded.
    facets::testing::reset_facet_state();
    BaseBuilder b;
    std::vector<facets::testing::TestFacet> facets{flat_facet(-20, 30, -20, 30, c.plate)};
    // Centred on C (11, 0) and only 0.1 wide, to raise the contact there and not at mid-segment.
    if (c.bump != 0.0f) facets.push_back(flat_facet(10.95f, 11.05f, -0.05f, 0.05f, c.bump));
    b.group(b.entity(1.0f), facets);
    ASSERT_EQ(load(b), 0);
    facets::initool(1.0f, 0.0f, 1);
    EXPECT_EQ(run(chain(in, 10)), written(c.corner ? with : in, 10));
  }
}

}  // namespace
}  // namespace levelpath
