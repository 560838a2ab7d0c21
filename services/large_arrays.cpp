#include "services/large_arrays.h"

#include <sys/mman.h>

#include <cstdint>

namespace services {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// Below this the few pages are not worth a mapping of their own.
constexpr std::size_t large = std::size_t{4} << 20;

std::size_t mapped_size(std::size_t bytes) { return (bytes + huge_page - 1) / huge_page * huge_page; }

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes < large) return ::operator new(bytes);
  const std::size_t size = mapped_size(bytes);
  if (size < bytes || size + huge_page < size) throw std::bad_alloc();
  // One huge page more than needed, so that the array can start on a huge
  // page boundary; the ends before and behind it are given back.
  void* mapped = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t tail = start + size + huge_page - (aligned + size); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint: without it, small pages
  return reinterpret_cast<void*>(aligned);
}

void free_large(void* memory, std::size_t bytes) noexcept {
  if (memory == nullptr) return;
  if (bytes < large) {
    ::operator delete(memory);
    return;
  }
  ::munmap(memory, mapped_size(bytes));
}

}  // namespace services
