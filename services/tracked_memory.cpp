/*
 * Hands out memory through malloc and realloc while keeping a record of each block's size, family
 * and id under its address. Every resize or free first looks the address up, stops on misuse, and
 * then updates the record and the byte counters together. Permanent requests pass a budget check
 * before the platform is asked; temporary ones go straight to it. The record, the counters, the id
 * counter and the budget sit in one registry object, which a reset replaces as a whole.
 */
#include "services/tracked_memory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "services/library_profile.h"
#include "services/message_handlers.h"

namespace services {
namespace {

enum class Family { permanent, temporary };

// The size is the one the caller asked for, so a request of 0 bytes counts as 0 although the
// platform is asked for 1.
struct LiveBlock {
  std::size_t size;
  Family family;
  long long id;
};

// What an address means to the allocator when a caller hands it back.
struct Lookup {
  enum { live, freed, unknown } state;
  LiveBlock block;  // live: the block; freed: its id only
};

// An address is in live or in freed, never in both; each change to one map keeps the other in
// step.
struct Registry {
  std::unordered_map<const void*, LiveBlock> live;
  // Kept until the platform hands the address out again, so that a second
  // free or a resize of a freed block still names the block's id.
  std::unordered_map<const void*, long long> freed;
  std::size_t permanent = 0;
  // Includes the permanent bytes, so the temporary ones are total minus permanent.
  std::size_t total = 0;
  long long next_id = 0;
  std::size_t budget = initial_permanent_budget;
};

Registry registry;

// Uses the pointer only as a key. Null is never registered and so comes out as unknown, with id
// -1.
Lookup look_up(const void* block) {
  if (const auto it = registry.live.find(block); it != registry.live.end())
    return {Lookup::live, it->second};
  if (const auto it = registry.freed.find(block); it != registry.freed.end())
    return {Lookup::freed, {0, Family::temporary, it->second}};
  return {Lookup::unknown, {0, Family::temporary, -1}};
}

// A resize passes its new and old size in one call: growing a permanent block from 100 to 300
// turns a total of 150 into 150 + 300 - 100 = 350.
void count(Family family, std::size_t added, std::size_t removed) {
  registry.total = registry.total + added - removed;
  if (family == Family::permanent) registry.permanent = registry.permanent + added - removed;
}

// The platform never sees a request of 0 bytes, so every block handed out is
// a distinct address the registry can key on.
std::size_t platform_size(std::size_t size) { return std::max<std::size_t>(size, 1); }

// Nothing is recorded until malloc has succeeded, so a refusal uses up no id and changes no
// counter.
void* new_block(std::size_t size, Family family) {
  void* const block = std::malloc(platform_size(size));
  if (block == nullptr) return nullptr;
  registry.freed.erase(block);
  registry.live[block] = {size, family, registry.next_id++};
  count(family, size, 0);
  return block;
}

// Resizes a live block; on failure the block stays as it was.
void* resize_block(void* block, const LiveBlock& former, std::size_t size) {
  // realloc with 0 bytes may free the block and return null, which would pass for a refusal;
  // platform_size keeps the request at 1 or more.
  void* const moved = std::realloc(block, platform_size(size));
  if (moved == nullptr) return nullptr;
  if (moved != block) {
    // This erase destroys the old entry, so former must not refer into the registry; the callers
    // pass the copy that look_up returned.
    registry.live.erase(block);
    registry.freed[block] = former.id;
    registry.freed.erase(moved);
  }
  registry.live[moved] = {size, former.family, former.id};
  count(former.family, size, former.size);
  return moved;
}

// A permanent request or growth above the free size must leave the
// permanent bytes strictly below the budget.
bool budget_allows(std::size_t growth) {
  // Small requests return before mem_budget is called, so they never trigger a probe, and they can
  // carry the permanent bytes past the budget.
  if (growth <= budget_free_request) return true;
  const std::size_t budget = mem_budget();
  // Written as a subtraction because adding growth could overflow; the first test keeps the
  // subtraction from wrapping. With a budget of 1048576 and 1047550 bytes held, 1026 remain: 1025
  // passes and 1026 does not.
  return registry.permanent < budget && growth < budget - registry.permanent;
}

std::string resize_failure(const char* routine, std::size_t from, std::size_t to) {
  return std::string(routine) + ": unable to increase size from " + std::to_string(from) + " to " +
         std::to_string(to) + ".";
}

std::size_t available_memory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kilobytes = 0;
  std::string unit;
  // Expects a name, a number and a unit on each line and ends at the first that does not parse,
  // leaving the answer to sysinfo.
  while (meminfo >> key >> kilobytes >> unit)
    if (key == "MemAvailable:") return kilobytes * 1024;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // sysinfo counts in blocks of mem_unit bytes, hence the product.
  return (static_cast<std::size_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

}  // namespace

void* Wmallocp(std::size_t size) {
  if (!budget_allows(size)) return nullptr;
  void* const block = new_block(size, Family::permanent);
  if (block == nullptr) lib_error("Wmallocp: No more memory !");
  return block;
}

// The checks rely on lib_fatal not returning: past them, an unknown or freed address would reach
// realloc with a recorded size of 0.
void* Wreallocp(void* block, std::size_t size) {
  if (block == nullptr) return Wmallocp(size);
  const Lookup found = look_up(block);
  const std::string id = std::to_string(found.block.id);
  if (found.state == Lookup::freed) lib_fatal("Trying to reallocp previously freed memory #" + id);
  if (found.state == Lookup::unknown)
    lib_fatal("Trying to reallocp not allocated or corrupted memory #" + id);
  if (found.block.family == Family::temporary)
    lib_fatal("Trying to reallocp temporary allocated memory#" + id);

  const std::size_t old_size = found.block.size;
  // Only the growth is put to the budget, so shrinking is allowed even when the permanent bytes
  // are already above it.
  if (size > old_size && !budget_allows(size - old_size)) return nullptr;
  void* const moved = resize_block(block, found.block, size);
  if (moved == nullptr) lib_error(resize_failure("Wreallocp", old_size, size));
  return moved;
}

void* Wmalloc(std::size_t size) {
  void* const block = new_block(size, Family::temporary);
  if (block == nullptr) {
    // The with-size text is the current form and the profile's default.
    lib_error(library_profile().alloc_failure_text == AllocFailureText::with_size
                  ? "Wmalloc(" + std::to_string(size) + ") : No more memory !"
                  : std::string("Wmalloc: No more memory !"));
  }
  return block;
}

// Follows the steps of Wreallocp without the budget, and its misuse texts carry no id.
void* Wrealloc(void* block, std::size_t size) {
  if (block == nullptr) return Wmalloc(size);
  const Lookup found = look_up(block);
  if (found.state == Lookup::freed) lib_fatal("Trying to realloc previously freed memory");
  if (found.state == Lookup::unknown)
    lib_fatal("Trying to realloc (tmp) not allocated or corrupted memory");
  if (found.block.family == Family::permanent)
    lib_fatal("Trying to realloc (tmp) permanently allocated memory");

  void* const moved = resize_block(block, found.block, size);
  if (moved == nullptr) lib_error(resize_failure("Wrealloc", found.block.size, size));
  return moved;
}

int Wfree(void* block) {
  const Lookup found = look_up(block);
  if (found.state == Lookup::freed) lib_fatal("Trying to free previously freed memory");
  if (found.state == Lookup::unknown) lib_fatal("Trying to free not allocated or corrupted memory");
  count(found.block.family, 0, found.block.size);
  registry.live.erase(block);
  // found holds a copy of the entry, so the id is still there after the erase.
  registry.freed[block] = found.block.id;
  std::free(block);
  return 0;
}

std::size_t mem_probe() {
  std::size_t bytes = available_memory();
  rlimit limit{};
  // The limit covers the whole address space of the process, not what is left of it, so it only
  // caps the figure.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<std::size_t>(bytes, limit.rlim_cur);
  // Counted in whole kilobytes, the smallest piece worth asking for.
  return bytes / 1024 * 1024;
}

std::string mem_report() {
  return "data base memory : " + std::to_string(registry.permanent) + "/" +
         std::to_string(registry.total) + ", rest : " + std::to_string(mem_probe());
}

std::size_t mem_permanent() { return registry.permanent; }
std::size_t mem_total() { return registry.total; }
void mem_set_budget(std::size_t n) { registry.budget = n; }

// A budget of 0 is replaced by 70 % of the probe and then stays fixed: a probe of 1048576 gives
// 734003. If the probe finds nothing the budget stays 0 and the next call probes again.
std::size_t mem_budget() {
  if (registry.budget == 0)
    registry.budget = static_cast<std::size_t>(0.7 * static_cast<double>(mem_probe()));
  return registry.budget;
}

long long mem_rest() {
  // Both sides are made signed first, since an unsigned difference would wrap: budget 1 with 2048
  // bytes held gives -2047.
  return static_cast<long long>(mem_budget()) - static_cast<long long>(registry.permanent);
}

void reset_tracked_memory() {
  // Only live blocks are freed; the addresses in freed have already gone back to the platform.
  for (const auto& [block, info] : registry.live) std::free(const_cast<void*>(block));
  registry = Registry{};
}

}  // namespace services
