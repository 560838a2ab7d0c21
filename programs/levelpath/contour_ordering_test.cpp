#include "programs/levelpath/contour_ordering.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>

#include "facets/move_kind.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using chain_files::ContourEntry;
using chain_files::PathRecord;
using chain_files::StoredPoint;
using services::ext;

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

// The ordering as it was first written: every contour scanned at every
// pick, its end points read anew each time.
std::vector<PathRecord> order_by_every_scan(const OrderingInput& input, const PointReader& read) {
  const std::vector<chain_files::ContourEntry>& contours = input.contours;
  std::vector<bool> done(contours.size(), false);
  std::vector<PathRecord> out;
  StoredPoint cur{input.start_x, input.start_y, input.start_z, 0};
  std::int16_t last_attribute = 1;
  std::int32_t current_level = 0;
  bool same_level = false;
  bool written = false;
  const ext stop_drop = ext{1.5f} * input.level_gap;
  for (int k = 1;; ++k) {
    float best = 1e10f;
    float best_height = 1e7f;
    struct {
      std::size_t index = 0;
      bool measured = false;
      bool chosen = false;
    } pick;
    for (std::size_t i = 0; i < contours.size(); ++i) {
      const chain_files::ContourEntry& c = contours[i];
      if (done[i] || !(!written || c.level == current_level || !same_level)) continue;
      const StoredPoint p1 = read(c.first);
      if (best_height != 1e7f && ext{p1.z} < ext{best_height} - stop_drop) break;
      const float d1 = zwdist(cur.x, cur.y, cur.z, p1.x, p1.y, p1.z, level_weight);
      const StoredPoint p2 = read(c.last);
      const float d2 = zwdist(cur.x, cur.y, cur.z, p2.x, p2.y, p2.z, level_weight);
      best = std::fmin(best, std::fmin(d1, d2));
      if (!pick.measured) pick.index = i;  // stands when every distance is out of reach
      pick.measured = true;
      if (d1 == best) {
        pick = {i, true, true};
        best_height = p1.z;
      }
      if (d2 == best) {
        pick = {i, true, true};
        best_height = p2.z;
      }
    }
    if (!pick.measured) break;
    const chain_files::ContourEntry& b = contours[pick.index];
    const bool forward = (b.direction == 1) == (input.direction_mode == 1);
    const int s = forward ? b.first : b.last;
    const int e = forward ? b.last : b.first;
    const StoredPoint start = read(s);
    const float dist = zwdist(cur.x, cur.y, cur.z, start.x, start.y, start.z, level_weight);
    same_level = false;
    for (std::size_t j = 0; j < contours.size(); ++j)
      if (j != pick.index && !done[j] && contours[j].level == b.level) same_level = true;
    if (!written || (dist > input.link && cur.x > -90000.0f)) {
      if (written) out.push_back(PathRecord{cur.x, cur.y, 0.0f, clear, 1});
      out.push_back(PathRecord{start.x, start.y, 0.0f, clear, 1});
    }
    const int step = e >= s ? 1 : -1;
    for (int r = s;; r += step) {
      const StoredPoint p = read(r);
      out.push_back({p.x, p.y, p.z, cut, p.attribute});
      if (r == e) break;
    }
    cur = read(e);
    last_attribute = cur.attribute;
    done[pick.index] = true;
    current_level = b.level;
    written = true;
  }
  out.push_back(PathRecord{cur.x, cur.y, 0.0f, clear, last_attribute});
  return out;
}

// The records field by field, the reals by their bits (a height that is
// no number is compared too).
std::vector<std::array<std::uint32_t, 5>> bits(const std::vector<PathRecord>& records) {
  std::vector<std::array<std::uint32_t, 5>> out;
  for (const PathRecord& r : records)
    out.push_back({std::bit_cast<std::uint32_t>(r.x), std::bit_cast<std::uint32_t>(r.y), std::bit_cast<std::uint32_t>(r.z),
                   static_cast<std::uint32_t>(r.kind), static_cast<std::uint32_t>(r.attribute)});
  return out;
}

// Random contours of one to four points at a few levels, the levels in
// table order from the highest down as the tracing writes them, their
// points on a coarse lattice (many equal distances), now and then off
// their level's height.
TEST(OrderContours, EqualsTheScanOfEveryContourAtEveryPick) {
  std::mt19937 random(15);
  std::uniform_int_distribution<int> lattice(-8, 8), points(1, 4), odd(0, 30), levels(1, 6), code(0, 1);
  for (int round = 0; round < 300; ++round) {
    Points p;
    std::vector<ContourEntry> contours;
    int record = 2;
    const int level_count = levels(random);
    for (int level = 1; level <= level_count; ++level) {
      const float z = 10.0f - static_cast<float>(level);
      for (int c = std::uniform_int_distribution<int>(0, round % 3 == 0 ? 40 : 12)(random); c > 0; --c) {
        const int first = record;
        for (int k = points(random); k > 0; --k) {
          float pz = z;
          if (odd(random) == 0) pz += 0.5f;
          if (odd(random) == 0) pz = std::numeric_limits<float>::quiet_NaN();
          p.records[record++] = {0.5f * static_cast<float>(lattice(random)), 0.5f * static_cast<float>(lattice(random)), pz,
                                 static_cast<std::int16_t>(code(random))};
        }
        contours.push_back({first, record - 1, level, code(random) == 0 ? 1 : -1});
      }
    }
    OrderingInput in = input(contours, 0.5f * static_cast<float>(lattice(random)), 0.0f,
                             odd(random) == 0 ? 10.0f : 10.5f);
    // Level gaps round the level spacing of 1 and the half steps off it,
    // where the scan of another level stops or goes on.
    in.level_gap = round % 7 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                  : 0.125f * static_cast<float>(std::uniform_int_distribution<int>(-2, 10)(random));
    in.direction_mode = code(random);
    SCOPED_TRACE(::testing::Message() << "round " << round);
    EXPECT_EQ(bits(order_contours(in, p.reader())), bits(order_by_every_scan(in, p.reader())));
  }
}

}  // namespace
}  // namespace levelpath
