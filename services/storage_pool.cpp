#include "services/storage_pool.h"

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

// Grows the area by one step; false (with the error) when it cannot.
bool grow(StoragePool& pool) {
  const long long wanted = static_cast<long long>(pool.capacity) + pool.step;
  void* const area = wanted > INT_MAX ? nullptr : Wreallocp(pool.base, static_cast<std::size_t>(wanted));
  if (area == nullptr) {
    lib_error(expand_failure(pool.capacity, wanted));
    return false;
  }
  // New bytes start as zeros, so a pool's contents never depend on what the
  // platform left in the memory.
  std::memset(static_cast<std::byte*>(area) + pool.capacity, 0, static_cast<std::size_t>(pool.step));
  pool.base = static_cast<std::byte*>(area);
  pool.capacity = static_cast<int>(wanted);
  return true;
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
  const std::size_t room = static_cast<std::size_t>(INT_MAX - pool->used);
  if (n > room) {
    lib_error(expand_failure(pool->capacity, static_cast<long long>(pool->used) + static_cast<long long>(n)));
    return status::failure;
  }
  const long long rounded = (static_cast<long long>(n) + pool_granule - 1) / pool_granule * pool_granule;
  while (pool->used + rounded > pool->capacity)
    if (!grow(*pool)) return status::failure;
  const int offset = pool->used;
  pool->used += static_cast<int>(rounded);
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
