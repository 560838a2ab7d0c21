// Storage pools: growable byte areas on permanent tracked memory, addressed
// by offsets. The area moves when it grows, so structures kept in a pool link
// to each other by offset, never by address; offsets are 32-bit because they
// are stored inside the pools.
#pragma once

#include <cstddef>

namespace services {

struct StoragePool {
  std::byte* base;  // permanent block of capacity bytes
  int used;         // offsets 0 <= offset < used are valid
  int capacity;
  int step;         // growth step: the initial size
};

// Every allocation in a pool is a multiple of this many bytes.
inline constexpr int pool_granule = 4;
// A pool made with a smaller initial size still grows by this much.
inline constexpr int pool_min_step = 16;

// A new pool of that capacity and growth step, or nothing (with an error).
StoragePool* pool_new(std::size_t size);
// Offset of n bytes (rounded up to the granule) added at the end, or
// status::failure (with an error) when the area cannot grow.
int pool_alloc(StoragePool* pool, std::size_t n);
void pool_trim(StoragePool* pool);  // capacity down to the used bytes
void pool_free(StoragePool* pool);  // the area and the pool; nothing for none
// The address of a valid offset; nothing for a negative one, nothing with an
// error for one at or beyond the used bytes.
void* pool_ptr(const StoragePool* pool, int offset);
// Offset of a copy of the zero-terminated text, or status::failure.
int pool_strdup(StoragePool* pool, const char* text);

}  // namespace services
