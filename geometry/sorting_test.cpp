/*
 * Checks the insertion and Shell sorts against hand-worked arrays and the standard library's
 * sorts. The companion arrays carry tags that show where each key came from, which tells a stable
 * order from an unstable one and reveals a companion parted from its key. The gap lists are tested
 * on their own as well, because the Shell sort ends only if no gap is 0.
 */
#include "geometry/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace geometry {
namespace {

TEST(Sorting, ShellPassesHalveTheGapDownToOne) {
  const struct {
    int n;
    std::vector<int> gaps;
  } cases[] = {
      {-3, {}}, {0, {}}, {1, {}}, {2, {1}}, {3, {1}}, {7, {3, 1}}, {8, {4, 2, 1}}, {1023, {511, 255, 127, 63, 31, 15, 7, 3, 1}},
      {1024, {512, 256, 128, 64, 32, 16, 8, 4, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(shell_gaps(c.n), c.gaps);
  }
}

// Just below 32768 the pass count comes out as 15; a sixteenth halving
// would give a gap of 0, on which the sort would never end.
TEST(Sorting, NoPassWithAGapOfZeroJustBelowAPowerOfTwo) {
  // 32767 halves to 16383, 8191 and so on, reaching 1 after fourteen halvings; one more would give
  // 0.
  for (int n : {32767, 65534, 65535, 131071}) {
    SCOPED_TRACE(n);
    const std::vector<int> gaps = shell_gaps(n);
    // Must end the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(gaps.empty());
    EXPECT_EQ(gaps.back(), 1);
    EXPECT_EQ(std::ranges::count(gaps, 0), 0);
  }
  std::mt19937 random(3);
  std::uniform_real_distribution<float> key(-1.0f, 1.0f);
  std::vector<float> a(32767);
  for (float& v : a) v = key(random);
  std::vector<float> expected = a;
  std::ranges::sort(expected);
  // With a gap of 0 a key would be compared with itself and the walk back would not move, so a
  // wrong gap list would show here as a hang.
  sortshl(static_cast<int>(a.size()), a);
  EXPECT_EQ(a, expected);
}

TEST(Sorting, EqualKeysKeepTheirOrderOnlyInTheInsertionSort) {
  std::vector<float> a{2, 1, 1};
  std::vector<std::int32_t> b{10, 20, 30};
  // The only gap is 1. The tags go from 10, 20, 30 to 20, 10, 30, then 20, 30, 10; the last step
  // swaps the two equal keys and gives 30, 20, 10.
  sortshl2(3, a, b);
  EXPECT_EQ(a, (std::vector<float>{1, 1, 2}));
  EXPECT_EQ(b, (std::vector<std::int32_t>{30, 20, 10}));

  a = {2, 1, 1};
  b = {10, 20, 30};
  // The second key 1 stops behind the first, because only strictly greater keys are shifted.
  sortins2(3, a, b);
  EXPECT_EQ(a, (std::vector<float>{1, 1, 2}));
  EXPECT_EQ(b, (std::vector<std::int32_t>{20, 30, 10}));

  std::vector<float> fa{2, 1, 1};
  std::vector<float> fb{0.5f, 1.5f, 2.5f};
  sortshl2(3, fa, fb);
  EXPECT_EQ(fb, (std::vector<float>{2.5f, 1.5f, 0.5f}));
}

TEST(Sorting, RandomKeysSortLikeTheStandardSort) {
  std::mt19937 random(11);
  for (int n : {2, 3, 7, 8, 9, 100, 1000, 1537}) {
    SCOPED_TRACE(n);
    // Few distinct values, so that many keys are equal.
    std::uniform_int_distribution<int> value(-20, 20);
    std::vector<float> keys(static_cast<std::size_t>(n));
    for (float& k : keys) k = static_cast<float>(value(random)) * 0.25f;
    std::vector<std::int32_t> tags(keys.size());
    for (std::size_t i = 0; i < tags.size(); ++i) tags[i] = static_cast<std::int32_t>(i);

    std::vector<std::pair<float, std::int32_t>> pairs;
    for (std::size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(keys[i], tags[i]);
    std::vector<float> sorted_keys = keys;
    std::ranges::sort(sorted_keys);

    std::vector<float> a = keys;
    sortins(n, a);
    EXPECT_EQ(a, sorted_keys);
    a = keys;
    sortshl(n, a);
    EXPECT_EQ(a, sorted_keys);

    // The insertion sort is stable.
    auto stable = pairs;
    // Compares the keys alone; sorting whole pairs would order equal keys by tag instead of
    // testing what stability means.
    std::ranges::stable_sort(stable, {}, &std::pair<float, std::int32_t>::first);
    a = keys;
    std::vector<std::int32_t> b = tags;
    sortins2(n, a, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i], stable[i].first);
      EXPECT_EQ(b[i], stable[i].second);
    }

    // The Shell sort keeps every key with its companion.
    a = keys;
    b = tags;
    sortshl2(n, a, b);
    EXPECT_EQ(a, sorted_keys);
    // Each tag is the key's original index, so it leads back to the key it started with.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], keys[static_cast<std::size_t>(b[i])]);
    // Sorted back to 0 to n - 1, the tags prove that none was lost or doubled, which the check
    // above would miss among equal keys.
    std::ranges::sort(b);
    EXPECT_EQ(b, tags);
  }
}

TEST(Sorting, CountDecidesWhatIsSorted) {
  for (int n : {-1, 0, 1}) {
    std::vector<float> a{3, 2, 1};
    std::vector<std::int32_t> b{1, 2, 3};
    sortins2(n, a, b);
    sortshl2(n, a, b);
    sortins(n, a);
    sortshl(n, a);
    EXPECT_EQ(a, (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(b, (std::vector<std::int32_t>{1, 2, 3}));
  }
  std::vector<float> a{5, 4, 3, 2, 1};
  // The 2 and 1 beyond the count stay behind the larger 5.
  sortshl(3, a);
  EXPECT_EQ(a, (std::vector<float>{3, 4, 5, 2, 1}));
  a = {5, 4, 3, 2, 1};
  sortins(3, a);
  EXPECT_EQ(a, (std::vector<float>{3, 4, 5, 2, 1}));

  std::vector<std::int32_t> short_b{1, 2};
  EXPECT_THROW(sortins(6, a), std::invalid_argument);
  EXPECT_THROW(sortshl2(3, a, short_b), std::invalid_argument);
}

}  // namespace
}  // namespace geometry
