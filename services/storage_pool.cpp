#include "services/storage_pool.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "services/message_handlers.h"
#include "services/status.h"
#include "services/tracked_memory.h"

namespace services {
namespace {

const char* const no_memory_text = "Dynamic storage: no more memory\n";

std::string expand_failure(long long from, long long to) {
  return "Dynamic storage: no more memory, could not expand from " + std::to_string(from) + " to " +
         std::to_string(to) + " bytes\n";
}

// Grows the area by the given number of steps; false (with the error) when
// it cannot.
bool grow(StoragePool& pool, long long steps) {
  const long long wanted = pool.capacity + steps * pool.step;
  void* const area =
      wanted > INT_MAX ? nullptr : Wreallocp(pool.base, static_cast<std::size_t>(wanted));
  if (area == nullptr) {
    lib_error(expand_failure(pool.capacity, wanted));
    return false;
  }
  // New bytes start as zeros, so a pool's contents never depend on what the
  // platform left in the memory.
  std::memset(static_cast<std::byte*>(area) + pool.capacity, 0,
              static_cast<std::size_t>(wanted - pool.capacity));
  pool.base = static_cast<std::byte*>(area);
  pool.capacity = static_cast<int>(wanted);
  return true;
}

// Steps of a small pool are taken several at a time, as long as together
// they stay within the size the budget never refuses: the outcome is that of
// one step at a time, without a resize per few bytes of a large request.
long long steps_at_once(const StoragePool& pool, long long needed) {
  const long long steps = (needed - pool.capacity + pool.step - 1) / pool.step;
  const long long free_steps = static_cast<long long>(budget_free_request) / pool.step;
  return std::clamp(free_steps, 1LL, steps);
}

}  // namespace

StoragePool* pool_new(std::size_t size) {
  void* const record = size > INT_MAX ? nullptr : Wmallocp(sizeof(StoragePool));
  void* const area = record == nullptr ? nullptr : Wmallocp(size);
  if (area == nullptr) {
    if (record != nullptr) Wfree(record);
    lib_error(no_memory_text);
    return nullptr;
  }
  std::memset(area, 0, size);
  const int capacity = static_cast<int>(size);
  return new (record) StoragePool{static_cast<std::byte*>(area), 0, capacity,
                                  capacity < pool_min_step ? pool_min_step : capacity};
}

int pool_alloc(StoragePool* pool, std::size_t n) {
  const long long asked = static_cast<long long>(std::min<std::size_t>(n, LLONG_MAX / 2));
  const long long needed = pool->used + (asked + pool_granule - 1) / pool_granule * pool_granule;
  // Offsets are 32-bit: refuse at once what no growth could make addressable.
  if (needed > INT_MAX) {
    lib_error(expand_failure(pool->capacity, needed));
    return status::failure;
  }
  while (needed > pool->capacity)
    if (!grow(*pool, steps_at_once(*pool, needed))) return status::failure;
  const int offset = pool->used;
  pool->used = static_cast<int>(needed);
  return offset;
}

void pool_trim(StoragePool* pool) {
  if (pool->capacity == pool->used) return;
  void* const area = Wreallocp(pool->base, static_cast<std::size_t>(pool->used));
  if (area == nullptr) return;  // the area stays as it was, only larger than needed
  pool->base = static_cast<std::byte*>(area);
  pool->capacity = pool->used;
}

void pool_free(StoragePool* pool) {
  if (pool == nullptr) return;
  Wfree(pool->base);
  Wfree(pool);
}

void* pool_ptr(const StoragePool* pool, int offset) {
  if (offset < 0) return nullptr;
  if (offset >= pool->used) {
    lib_error("Dynamic storage: trying to access unallocated memory\n");
    return nullptr;
  }
  return pool->base + offset;
}

int pool_strdup(StoragePool* pool, const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  const int offset = pool_alloc(pool, length);
  if (offset >= 0) std::memcpy(pool->base + offset, text, length);
  return offset;
}

}  // namespace services
