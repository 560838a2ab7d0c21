#include "services/large_arrays.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace services {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// Below this the few pages are not worth a mapping of their own. (Faulting
// in a huge page costs about as much as twenty small ones.)
constexpr std::size_t large = std::size_t{1} << 20;
// Mappings let go and kept for the next large array, up to this much: a
// second array of the size of one just freed costs no page faults.
constexpr std::size_t kept_at_most = std::size_t{256} << 20;

std::size_t mapped_size(std::size_t bytes) { return (bytes + huge_page - 1) / huge_page * huge_page; }

struct Mappings {
  std::map<void*, std::size_t> in_use;          // start, mapped size
  std::multimap<std::size_t, void*> free;       // mapped size, start
  std::size_t free_bytes = 0;
};

// Never destroyed: arrays of static objects may still be freed at exit.
Mappings& mappings() {
  static auto* m = new Mappings;
  return *m;
}

void* map_new(std::size_t size) {
  // One huge page more than needed, so that the array can start on a huge
  // page boundary; the ends before and behind it are given back.
  void* mapped = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t tail = start + huge_page - aligned; tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint: without it, small pages
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes < large) return ::operator new(bytes);
  const std::size_t size = mapped_size(bytes);
  if (size < bytes || size + huge_page < size) throw std::bad_alloc();
  Mappings& m = mappings();
  // A free mapping that fits and wastes at most a quarter of itself.
  const auto fit = m.free.lower_bound(size);
  void* memory = nullptr;
  std::size_t mapped = size;
  if (fit != m.free.end() && fit->first - size <= fit->first / 4) {
    memory = fit->second;
    mapped = fit->first;
    m.free_bytes -= mapped;
    m.free.erase(fit);
  } else {
    memory = map_new(size);
  }
  m.in_use.emplace(memory, mapped);
  return memory;
}

void free_large(void* memory, std::size_t bytes) noexcept {
  if (memory == nullptr) return;
  if (bytes < large) {
    ::operator delete(memory);
    return;
  }
  Mappings& m = mappings();
  const auto it = m.in_use.find(memory);
  if (it == m.in_use.end()) return;
  const std::size_t mapped = it->second;
  m.in_use.erase(it);
  if (mapped > kept_at_most) {
    ::munmap(memory, mapped);
    return;
  }
  // The largest kept mappings go first, until the new one fits.
  while (m.free_bytes + mapped > kept_at_most) {
    const auto biggest = std::prev(m.free.end());
    ::munmap(biggest->second, biggest->first);
    m.free_bytes -= biggest->first;
    m.free.erase(biggest);
  }
  try {
    m.free.emplace(mapped, memory);
    m.free_bytes += mapped;
  } catch (const std::bad_alloc&) {
    ::munmap(memory, mapped);
  }
}

}  // namespace services
