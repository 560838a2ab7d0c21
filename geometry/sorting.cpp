#include "geometry/sorting.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "services/real_to_int.h"

namespace geometry {
namespace {

// The keys' companions, or none.
struct NoCompanion {
  void move(std::size_t, std::size_t) {}
  void swap(std::size_t, std::size_t) {}
  void hold(std::size_t) {}
  void put(std::size_t) {}
};

template <class T>
struct Companion {
  std::span<T> b;
  T held{};
  void move(std::size_t to, std::size_t from) { b[to] = b[from]; }
  void swap(std::size_t i, std::size_t j) { std::swap(b[i], b[j]); }
  void hold(std::size_t i) { held = b[i]; }
  void put(std::size_t i) { b[i] = held; }
};

// The count of elements to sort, refused when it exceeds an array.
std::size_t checked(int n, std::size_t a_size, std::size_t b_size) {
  if (n <= 0) return 0;
  const auto count = static_cast<std::size_t>(n);
  if (count > a_size || count > b_size) throw std::invalid_argument("sort count beyond the array");
  return count;
}

// Element i of the 1-based arrays is [i - 1].
template <class C>
void insertion(std::size_t n, std::span<float> a, C companion) {
  for (std::size_t i = 2; i <= n; ++i) {
    const float v = a[i - 1];
    companion.hold(i - 1);
    std::size_t j = i - 1;
    while (j >= 1 && a[j - 1] > v) {
      a[j] = a[j - 1];
      companion.move(j, j - 1);
      --j;
    }
    a[j] = v;
    companion.put(j);
  }
}

template <class C>
void shell(std::size_t n, std::span<float> a, C companion) {
  for (const int gap : shell_gaps(static_cast<int>(n))) {
    const auto g = static_cast<std::size_t>(gap);
    for (std::size_t i = 1; i + g <= n; ++i) {
      // Walks the key back while it is not above the one a gap before it;
      // an equal key is swapped too.
      std::size_t j = i;
      while (true) {
        const std::size_t k = j + g;
        if (a[j - 1] < a[k - 1]) break;
        std::swap(a[j - 1], a[k - 1]);
        companion.swap(j - 1, k - 1);
        if (j <= g) break;
        j -= g;
      }
    }
  }
}

}  // namespace

std::vector<int> shell_gaps(int n) {
  std::vector<int> gaps;
  if (n <= 1) return gaps;
  // The integer part of log2(n) in 32-bit reals, the addend making exact
  // powers of two come out whole.
  const float log_n = std::log(static_cast<float>(n));
  const float scaled = log_n * 1.4427f;
  const float passes = scaled + 0.00001f;
  const int p = services::real_to_int(passes);
  int g = n;
  for (int pass = 1; pass <= p; ++pass) {
    g /= 2;
    // Just below a power of two the count comes out one too many, and a
    // pass with a gap of 0 would never end.
    if (g == 0) break;
    gaps.push_back(g);
  }
  return gaps;
}

void sortins(int n, std::span<float> a) { insertion(checked(n, a.size(), a.size()), a, NoCompanion{}); }

void sortins2(int n, std::span<float> a, std::span<std::int32_t> b) {
  insertion(checked(n, a.size(), b.size()), a, Companion<std::int32_t>{b});
}

void sortshl(int n, std::span<float> a) { shell(checked(n, a.size(), a.size()), a, NoCompanion{}); }

void sortshl2(int n, std::span<float> a, std::span<std::int32_t> b) {
  shell(checked(n, a.size(), b.size()), a, Companion<std::int32_t>{b});
}

void sortshl2(int n, std::span<float> a, std::span<float> b) {
  shell(checked(n, a.size(), b.size()), a, Companion<float>{b});
}

}  // namespace geometry
