// Arrays of a megabyte and more that a program fills once and reads over
// (a file's records kept in memory, a point table): their memory is asked
// of the system in huge pages where it gives them, since a fault for each
// 4 KiB page costs more than filling the array. Smaller arrays come from
// the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace services {

// Memory for `bytes` bytes, or std::bad_alloc; freed with the same size.
void* allocate_large(std::size_t bytes);
void free_large(void* memory, std::size_t bytes) noexcept;

template <class T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t n) noexcept { free_large(memory, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeArrayAllocator<U>&) const { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeArrayAllocator<T>>;

}  // namespace services
