/*
 * Checks the distance formula and the ordering on small hand-made contours whose point records
 * live in a map, so no files are needed. The helper input supplies a link of 1.2 and a level gap
 * of 10, and the ordering tests pass its result with a Points reader to order_contours. Where
 * order and direction are the point, the x values of the cut records are compared; where
 * separators matter, whole records are.
 */
#include "programs/levelpath/contour_ordering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "facets/move_kind.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;
using chain_files::PathRecord;
using chain_files::StoredPoint;

constexpr auto cut = facets::move_kind::cut;
constexpr auto clear = facets::move_kind::clearance;

// Point records by number, written by each test.
struct Points {
  std::map<int, StoredPoint> records;
  PointReader reader() const {
    // The lambda keeps a pointer to this object, so the Points must outlive the reader; at throws
    // on a record the test did not supply.
    return [this](int r) { return records.at(r); };
  }
};

OrderingInput input(std::vector<ContourEntry> contours, float x, float y, float z) {
  OrderingInput in;
  in.contours = std::move(contours);
  in.start_x = x;
  in.start_y = y;
  in.start_z = z;
  in.link = 1.2f;
  in.level_gap = 10.0f;
  return in;
}

// The x of every cut point, in order.
std::vector<float> cut_xs(const std::vector<PathRecord>& records) {
  std::vector<float> xs;
  for (const PathRecord& r : records)
    if (r.kind == cut) xs.push_back(r.x);
  return xs;
}

TEST(Zwdist, WeighsTheHeightDifference) {
  EXPECT_EQ(zwdist(0, 0, 0, 3, 4, 0, 0), 5.0f);
  EXPECT_EQ(zwdist(0, 0, 0, 3, 4, 100, 0), 5.0f);
  EXPECT_EQ(zwdist(0, 0, 1, 0, 0, 0, level_weight), std::sqrt(1e7f));
}

// The weight multiplies the square of the height difference, as in the
// extended evaluation; multiplying the difference by the weight first
// rounds differently in double here (976883.875).
TEST(Zwdist, TheWeightMultipliesTheSquare) {
  EXPECT_EQ(zwdist(-4.71307373f, 0, -307.931824f, 0, 0, 0.985991597f, level_weight), 976883.938f);
}

TEST(OrderContours, FirstPickIsTheNearestLevelThenTheNearestEndInPlan) {
  Points p;
  // Level 1 at z 10 (two contours), level 2 at z 0.
  p.records = {{2, {100, 0, 10, 0}}, {3, {101, 0, 10, 0}}, {4, {5, 0, 10, 0}},
               {5, {6, 0, 10, 0}},   {6, {0, 0, 0, 0}},    {7, {1, 0, 0, 0}}};
  // From height 110 level 1 measures about 316228 and level 2 about 347851, so height settles the
  // first level; level 2 then waits until both contours of level 1 are written.
  const auto out = order_contours(input({{2, 3, 1, 1}, {4, 5, 1, 1}, {6, 7, 2, 1}}, 0, 0, 110), p.reader());
  EXPECT_EQ(cut_xs(out), (std::vector<float>{5, 6, 100, 101, 0, 1}));
}

TEST(OrderContours, TheCurrentLevelIsFinishedBeforeANearerContourOfAnother) {
  Points p;
  p.records = {{2, {0, 0, 10, 0}}, {3, {1, 0, 10, 0}}, {4, {1.5f, 0, 9.99f, 0}},
               {5, {2, 0, 9.99f, 0}}, {6, {500, 0, 10, 0}}, {7, {501, 0, 10, 0}}};
  // After the first contour the path stands at x 1: the level 2 contour measures about 31.6 and
  // the one at 500 measures 499, yet the latter comes first because level 1 is unfinished.
  const auto out = order_contours(input({{2, 3, 1, 1}, {4, 5, 2, 1}, {6, 7, 1, 1}}, 0, 0, 20), p.reader());
  EXPECT_EQ(cut_xs(out), (std::vector<float>{0, 1, 500, 501, 1.5f, 2}));
}

TEST(OrderContours, DirectionFollowsCodeAndModeNotTheNearerEnd) {
  const struct {
    int code;
    int mode;
    std::vector<float> xs;
  } cases[] = {{1, 1, {0, 1, 2}}, {-1, 1, {2, 1, 0}}, {1, 0, {2, 1, 0}}, {-1, 0, {0, 1, 2}}};
  for (const auto& c : cases) {
    Points p;
    p.records = {{2, {0, 0, 0, 0}}, {3, {1, 0, 0, 0}}, {4, {2, 0, 0, 0}}};
    // The start point lies on the contour's last record, so a rule that took the nearer end would
    // fail the first and last cases.
    OrderingInput in = input({{2, 4, 1, c.code}}, 2, 0, 0);
    in.direction_mode = c.mode;
    EXPECT_EQ(cut_xs(order_contours(in, p.reader())), c.xs) << c.code << " " << c.mode;
  }
}

TEST(OrderContours, NearContoursJoinOthersAreSeparated) {
  Points p;
  // The second starts 1.0 from the first's end (joined), the third 50 away.
  p.records = {{2, {0, 0, 0, 0}},  {3, {1, 0, 0, 1}},  {4, {2, 0, 0, 0}},
               {5, {3, 0, 0, 0}},  {6, {53, 0, 0, 0}}, {7, {54, 0, 0, 1}}};
  const auto out = order_contours(input({{2, 3, 1, 1}, {4, 5, 1, 1}, {6, 7, 1, 1}}, 0, 0, 0), p.reader());
  // The pair between the chains carries attribute 1 although the point at x 3 has 0; the final
  // separator takes over the last point's attribute instead.
  const std::vector<PathRecord> expected{
      {0, 0, 0, clear, 1},  {0, 0, 0, cut, 0},    {1, 0, 0, cut, 1},    {2, 0, 0, cut, 0},
      {3, 0, 0, cut, 0},    {3, 0, 0, clear, 1},  {53, 0, 0, clear, 1}, {53, 0, 0, cut, 0},
      {54, 0, 0, cut, 1},   {54, 0, 0, clear, 1}};
  EXPECT_EQ(out, expected);
}

TEST(OrderContours, FinalSeparatorCarriesTheLastEndsAttribute) {
  Points p;
  p.records = {{2, {0, 0, 0, 0}}, {3, {1, 0, 0, 0}}};
  const auto out = order_contours(input({{2, 3, 1, 1}}, 0, 0, 0), p.reader());
  EXPECT_EQ(out.back(), (PathRecord{1, 0, 0, clear, 0}));
  const auto empty = order_contours(input({}, 7, 8, 0), p.reader());
  EXPECT_EQ(empty, (std::vector<PathRecord>{{7, 8, 0, clear, 1}}));
}

// Every candidate out of reach of the initial best still gets written.
TEST(OrderContours, ContoursBeyondTheInitialBestAreWritten) {
  Points p;
  p.records = {{2, {0, 0, 0, 0}}, {3, {1, 0, 0, 0}}};
  const auto out = order_contours(input({{2, 3, 1, 1}}, 0, 0, 5000), p.reader());
  EXPECT_EQ(cut_xs(out), (std::vector<float>{0, 1}));
}

}  // namespace
}  // namespace levelpath
