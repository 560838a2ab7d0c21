// The sliced output must not depend on how the crossed levels are found:
// the sweep is compared with the plain scan of every segment at every level.
#include "programs/levelslice/level_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "programs/levelslice/crossing.h"
#include "programs/levelslice/section_slicing.h"

namespace levelslice {
namespace {

struct Profiles {
  PointTable table;
  std::vector<SectionRange> sections;
};

// Every segment tested at every level, the way the rules read.
std::vector<CrossingRecord> scan_every_level(const Profiles& p, const std::vector<float>& cut_z, float tan_a,
                                             bool steep_only, std::int16_t& attribute) {
  std::vector<CrossingRecord> out;
  for (const float level : cut_z) {
    for (const SectionRange& s : p.sections) {
      if (s.last < s.first) continue;
      TablePoint a = p.table.getpt(s.first);
      float z0 = a.z == level ? static_cast<float>(double{a.z} + 0.001f) : a.z;
      for (std::int32_t k = s.first + 1; k <= s.last; ++k) {
        const TablePoint b = p.table.getpt(k);
        float z1 = b.z;
        if (!(z1 > 90000.0f) && !(z0 > 90000.0f)) {
          if (z1 == level) z1 = static_cast<float>(double{z1} + 0.001f);
          int kind = 0;
          if (z0 < z1 && z0 < level && level < z1) kind = 2;
          if (z0 >= z1 && z1 < level && level < z0) kind = 1;
          if (kind != 0) {
            const CrossingPoint c = crosspt(a.x, a.y, z0, b.x, b.y, z1, level, tan_a);
            attribute = c.attribute;
            if (!(steep_only && attribute == 0)) out.push_back({c.x, c.y, level, kind, attribute});
          }
        }
        a = b;
        z0 = z1;
      }
    }
    out.push_back(level_end_record(attribute));
  }
  return out;
}

std::vector<CrossingRecord> sweep(const Profiles& p, const std::vector<float>& cut_z, float tan_a,
                                  bool steep_only, std::int16_t& attribute) {
  std::vector<CrossingRecord> out;
  slice_levels(p.table, p.sections, cut_z, {tan_a, steep_only, nullptr}, attribute,
               [&](const CrossingRecord& r) { out.push_back(r); }, nullptr);
  return out;
}

// Heights drawn often from the levels themselves and from the markers, so
// that points exactly at a level and broken runs are common.
Profiles random_profiles(std::mt19937& rng, const std::vector<float>& cut_z) {
  // 90000 is the highest valid height; at 40000 and 90000 the raise by
  // 0.001 is lost to rounding.
  const std::vector<float> specials = {99999.0f, 95000.0f, 90000.0f, 40000.0f, std::nanf(""), -3.0f};
  Profiles p;
  std::int32_t count = 0;
  std::uniform_int_distribution<int> sections(0, 12), points(0, 14), pick(0, 9);
  std::uniform_real_distribution<float> any(-2.0f, 12.0f);
  const int n = sections(rng);
  for (int s = 0; s < n; ++s) {
    const std::int32_t first = count + 1;
    const int m = points(rng);
    for (int j = 0; j < m; ++j) {
      const int kind = pick(rng);
      float z = any(rng);
      if (kind < 4) z = cut_z[std::uniform_int_distribution<std::size_t>(0, cut_z.size() - 1)(rng)];
      if (kind == 4) z = specials[std::uniform_int_distribution<std::size_t>(0, specials.size() - 1)(rng)];
      ++count;
      p.table.putpt(count, static_cast<float>(s), static_cast<float>(j) * 0.5f + any(rng) * 0.01f, z);
    }
    p.sections.push_back({first, count});
  }
  return p;
}

std::vector<float> random_levels(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(1, 9);
  std::uniform_real_distribution<float> any(-1.0f, 11.0f);
  std::vector<float> levels;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) levels.push_back(std::round(any(rng) * 2.0f) * 0.5f);  // repeats likely
  if (n > 3) levels[1] = 40000.0f;
  if (n > 4) levels[3] = 90000.0f;
  if (n > 5) levels[4] = std::nanf("");
  return levels;  // neither sorted nor distinct: the end shifts can reorder the first and last level
}

TEST(LevelSweep, EqualsTheScanOfEverySegmentAtEveryLevel) {
  std::mt19937 rng(20240611);
  std::size_t crossings = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(trial);
    const std::vector<float> cut_z = random_levels(rng);
    const Profiles p = random_profiles(rng, cut_z);
    const bool steep_only = trial % 3 == 0;
    std::int16_t a1 = static_cast<std::int16_t>(trial % 2);
    std::int16_t a2 = a1;
    const auto expected = scan_every_level(p, cut_z, 1.0f, steep_only, a1);
    const auto got = sweep(p, cut_z, 1.0f, steep_only, a2);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::memcmp(&got[i].x, &expected[i].x, sizeof(float)), 0) << i;
      EXPECT_EQ(std::memcmp(&got[i].y, &expected[i].y, sizeof(float)), 0) << i;
      EXPECT_EQ(got[i].kind, expected[i].kind) << i;
      EXPECT_EQ(got[i].attribute, expected[i].attribute) << i;
    }
    EXPECT_EQ(a1, a2);
    crossings += expected.size() - cut_z.size();
  }
  EXPECT_GT(crossings, 10000u);  // the fixtures do cross their levels
}

TEST(LevelSweep, SectionTouchingALevelAtAPointCrossesItOnceOrNotAtAll) {
  // A peak exactly at the level is raised above it: up through and down again.
  // A valley floor at the level stays out: no crossing.
  Profiles p;
  const float zs[] = {1.0f, 3.0f, 1.0f, 5.0f, 3.0f, 5.0f};
  for (int k = 1; k <= 6; ++k) p.table.putpt(k, 0.0f, static_cast<float>(k), zs[k - 1]);
  p.sections = {{1, 3}, {4, 6}};
  std::int16_t attribute = 0;
  const auto got = sweep(p, {3.0f}, 1.0f, false, attribute);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, 2);
  EXPECT_EQ(got[1].kind, 1);
  EXPECT_EQ(got[2].kind, level_end_kind);
}

TEST(LevelSweep, SegmentWithAPointWithoutHeightNeverCrosses) {
  Profiles p;
  p.table.putpt(1, 0.0f, 0.0f, 1.0f);
  p.table.putpt(2, 0.0f, 1.0f, 99999.0f);
  p.table.putpt(3, 0.0f, 2.0f, 1.0f);
  p.sections = {{1, 3}};
  std::int16_t attribute = 0;
  EXPECT_EQ(sweep(p, {2.0f, 50000.0f}, 1.0f, false, attribute).size(), 2u);  // level ends only
}

}  // namespace
}  // namespace levelslice
