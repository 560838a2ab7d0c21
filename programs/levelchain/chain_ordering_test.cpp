#include "programs/levelchain/chain_ordering.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "facets/move_kind.h"

namespace levelchain {
namespace {

using chain_files::ContourEntry;
using chain_files::LevelPathRecord;
using chain_files::StoredPoint;

constexpr auto cut = facets::move_kind::cut;
constexpr auto clear = facets::move_kind::clearance;
constexpr float safe_z = 50.0f;

struct Points {
  std::map<int, StoredPoint> records;
  PointReader reader() const {
    return [this](int r) { return records.at(r); };
  }
};

// Records 2.. of contours along x at y, one contour of three points each.
Points line_points(const std::vector<std::array<float, 2>>& starts) {
  Points p;
  int r = 2;
  for (const auto& [x, y] : starts)
    for (int k = 0; k < 3; ++k) p.records[r++] = {x + static_cast<float>(k), y, 0.0f, 0};
  return p;
}

std::vector<ChainEntry> entries(const std::vector<std::array<int, 2>>& spans_and_levels) {
  std::vector<ChainEntry> out;
  int r = 2;
  for (const auto& [span, level] : spans_and_levels) {
    out.push_back({r, r + span, level, false});
    r += span + 1;
  }
  return out;
}

std::vector<float> cut_xs(const std::vector<LevelPathRecord>& records) {
  std::vector<float> xs;
  for (const auto& r : records)
    if (r.kind == cut) xs.push_back(r.x);
  return xs;
}

int clearances(const std::vector<LevelPathRecord>& records) {
  int n = 0;
  for (const auto& r : records) n += r.kind == clear ? 1 : 0;
  return n;
}

TEST(ChainEntries, KeepsLinesOfThreeRecordsOrMoreWithTheirLevelNumber) {
  const std::vector<ContourEntry> lines{{2, 2, 1, 1}, {3, 4, 1, 1}, {5, 7, 2, -1}, {9, 8, 3, 1}, {10, 20, 4, 1}};
  EXPECT_EQ(chain_entries(lines), (std::vector<ChainEntry>{{5, 7, 998, false}, {10, 20, 996, false}}));
}

TEST(OrderChains, TheFirstEntryOfTheTableComesFirst) {
  // The second contour lies at the start corner, the first far away.
  const Points p = line_points({{0, 0}, {999990, 999990}});
  const auto out = order_chains(entries({{2, 999}, {2, 999}}), 1.0f, safe_z, p.reader());
  EXPECT_EQ(cut_xs(out), (std::vector<float>{0, 1, 2, 999990, 999991, 999992}));
  EXPECT_EQ(out.front(), (LevelPathRecord{0, 0, safe_z, clear, 999}));
  EXPECT_EQ(out.back(), (LevelPathRecord{999992, 999990, safe_z, clear, 999}));
}

TEST(OrderChains, JumpsUpToOneAndAHalfStepsFollowDirectly) {
  const struct {
    float gap;
    int level2;
    int expected_clearances;
  } cases[] = {{1.5f, 999, 2}, {1.6f, 999, 4}, {1.0f, 998, 4}};
  for (const auto& c : cases) {
    // The second contour starts gap beyond the first one's end at x 2.
    const Points p = line_points({{0, 0}, {2.0f + c.gap, 0}});
    const auto out = order_chains(entries({{2, 999}, {2, c.level2}}), 1.0f, safe_z, p.reader());
    EXPECT_EQ(clearances(out), c.expected_clearances) << c.gap << " " << c.level2;
  }
}

TEST(OrderChains, TiesGoToTheLaterCandidateAndToItsLastRecord) {
  // After the first, two contours at the same distance; the later one is
  // taken, followed from its last record since both its ends are as near.
  Points p;
  p.records = {{2, {0, 0, 0, 0}},  {3, {0, 1, 0, 0}}, {4, {0, 2, 0, 0}},
               {5, {5, 2, 0, 0}},  {6, {5, 3, 0, 0}}, {7, {5, 4, 0, 0}},
               {8, {-5, 2, 0, 0}}, {9, {-5, 9, 0, 0}}, {10, {-5, 2, 0, 0}}};
  const auto out = order_chains(entries({{2, 999}, {2, 999}, {2, 999}}), 1.0f, safe_z, p.reader());
  std::vector<float> ys;
  for (const auto& r : out)
    if (r.kind == cut) ys.push_back(r.y);
  EXPECT_EQ(ys, (std::vector<float>{0, 1, 2, 2, 9, 2, 2, 3, 4}));
}

TEST(OrderChains, AnEmptyTableGivesTheFinalRecordOnly) {
  const Points p;
  EXPECT_EQ(order_chains({}, 1.0f, safe_z, p.reader()),
            (std::vector<LevelPathRecord>{{999999.0f, 999999.0f, safe_z, clear, 0}}));
}

TEST(OrderChains, TheCurrentLevelIsFinishedFirst) {
  // Level 999 has a far second contour; a level 998 one lies right there
  // and is taken last, from its nearer end.
  const Points p = line_points({{0, 0}, {3, 0}, {500, 0}});
  const auto out = order_chains(entries({{2, 999}, {2, 998}, {2, 999}}), 1.0f, safe_z, p.reader());
  EXPECT_EQ(cut_xs(out), (std::vector<float>{0, 1, 2, 500, 501, 502, 5, 4, 3}));
}

}  // namespace
}  // namespace levelchain
