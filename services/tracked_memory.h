// The tracked allocator that all library memory comes from. A block is
// either permanent (kept for the life of the process and counted against a
// budget) or temporary (freed by its user); each gets a running id. A
// registry of live blocks, and of freed addresses with the id of the block
// freed there, lets the allocator tell a block freed twice, one resized
// through the wrong family, or a pointer it never handed out, without ever
// reading memory around the caller's pointer. Misuse is fatal (lib_fatal);
// a platform refusal is an error (lib_error) and the routine gives nothing.
// Single-threaded: the counters and the registry are plain process-wide state.
#pragma once

#include <cstddef>
#include <string>

namespace services {

// The permanent budget at start; 0 means "probe the platform on first need".
inline constexpr std::size_t initial_permanent_budget = 1048576;
// Permanent requests (and growths) up to this size are never refused by the budget.
inline constexpr std::size_t budget_free_request = 1024;

// Permanent blocks: nothing when the budget refuses (silently) or the platform does.
void* Wmallocp(std::size_t size);
void* Wreallocp(void* block, std::size_t size);

// Temporary blocks: no budget applies.
void* Wmalloc(std::size_t size);
void* Wrealloc(void* block, std::size_t size);

// Gives back a live block of either family: 0. A block that is not live
// (freed, foreign, nothing) is fatal, so its -1 never reaches a caller.
int Wfree(void* block);

// Bytes the platform can still give: the available memory the system reports
// (limited by the address-space limit of the process), never found by
// allocating until refused, since overcommit would never refuse.
std::size_t mem_probe();
// "data base memory : <permanent>/<total>, rest : <probe>"
std::string mem_report();
std::size_t mem_permanent();
std::size_t mem_total();  // live permanent and temporary bytes
void mem_set_budget(std::size_t n);
std::size_t mem_budget();  // probing first when the budget is 0
// Budget minus permanent bytes; negative when the budget was set below them.
long long mem_rest();

// For tests: gives back every live block, forgets the registry, and restores
// the counters, the id counter and the initial budget. Pointers still held
// anywhere become invalid.
void reset_tracked_memory();

}  // namespace services
