#include "services/large_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace services {
namespace {

TEST(LargeVector, HoldsWhatAVectorHoldsAcrossEverySizeItGrowsThrough) {
  // From a few values through the size that takes a mapping of its own,
  // grown one value at a time and then cut back and grown again.
  LargeVector<std::uint32_t> large;
  std::vector<std::uint32_t> plain;
  std::uint32_t v = 12345;
  for (int i = 0; i < 3'000'000; ++i) {
    v = v * 1664525u + 1013904223u;
    large.push_back(v);
    plain.push_back(v);
  }
  EXPECT_TRUE(std::equal(large.begin(), large.end(), plain.begin(), plain.end()));
  large.resize(1000);
  large.shrink_to_fit();
  large.resize(2'000'000, 7u);
  plain.resize(1000);
  plain.resize(2'000'000, 7u);
  EXPECT_TRUE(std::equal(large.begin(), large.end(), plain.begin(), plain.end()));
  LargeVector<std::uint32_t> copy = large;
  EXPECT_EQ(copy, large);
}

}  // namespace
}  // namespace services
