// In-place ascending sorts of the first n elements of an array of 32-bit
// reals, some carrying a companion array along with the keys. n <= 1
// leaves the arrays as they are; n beyond an array is refused
// (std::invalid_argument).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace geometry {

// Straight insertion: equal keys keep their order.
void sortins(int n, std::span<float> a);
void sortins2(int n, std::span<float> a, std::span<std::int32_t> b);

// Shell sort with halving gaps: equal keys change places.
void sortshl(int n, std::span<float> a);
void sortshl2(int n, std::span<float> a, std::span<std::int32_t> b);
void sortshl2(int n, std::span<float> a, std::span<float> b);

// The gaps of the passes of the Shell sort of n elements, n/2, n/4, ... 1:
// one pass for each whole power of two in n.
std::vector<int> shell_gaps(int n);

}  // namespace geometry
