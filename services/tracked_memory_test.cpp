/*
 * Drives the allocator through its public routines and checks the returned pointers, the byte
 * counters and the message texts. A recorder collects errors, and fatal_text yields the text of a
 * fatal call so that the test can go on after it. The expected counts and ids start from 0 in each
 * test and each table row, so they depend on the registry being empty at that point. The death
 * test alone works without a recorder and sees the process really end.
 */
#include "services/tracked_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "services/message_recorder_test.h"

#if defined(__SANITIZE_ADDRESS__)
// A request the platform cannot meet must come back as nothing, as it does
// without the sanitizer, instead of stopping the test binary.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

using namespace services;
using testing_support::fatal_text;
using testing_support::MessageRecorder;

// More than any address space holds: the platform always refuses it.
constexpr std::size_t impossible = std::numeric_limits<std::ptrdiff_t>::max() / 2;

// In the first row 1026 bytes remain and 1025 is strictly less; in the second 1025 remain and the
// request is refused. The last row ends exactly at the budget too, but 1024 is the free size and
// skips the check.
TEST(PermanentBudget, RefusesSilentlyOnlyWhenTheRequestReachesTheBudget) {
  const struct {
    std::size_t already;
    std::size_t request;
    bool granted;
  } cases[] = {
      {initial_permanent_budget - 1026, 1025, true},   // ends one byte below the budget
      {initial_permanent_budget - 1025, 1025, false},  // ends exactly at the budget
      {initial_permanent_budget - 1024, 1025, false},  // one byte over
      {initial_permanent_budget - 1024, 1024, true},   // the free size is never refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.already);
    MessageRecorder recorder;
    // The filling request is itself above the free size, and passes because it stays below the
    // whole budget.
    ASSERT_NE(Wmallocp(c.already), nullptr);
    EXPECT_EQ(Wmallocp(c.request) != nullptr, c.granted);
    EXPECT_EQ(mem_permanent(), c.already + (c.granted ? c.request : 0));
    EXPECT_TRUE(recorder.errors().empty());
  }
}

// The two free requests take the permanent bytes to 2048 against a budget of 1. From there any
// request above 1024 is refused, and the rest turns negative.
TEST(PermanentBudget, TheFreeSizeIsGrantedEvenPastTheBudget) {
  MessageRecorder recorder;
  mem_set_budget(1);
  EXPECT_NE(Wmallocp(1024), nullptr);
  EXPECT_NE(Wmallocp(1024), nullptr);
  EXPECT_EQ(Wmallocp(1025), nullptr);
  EXPECT_EQ(mem_permanent(), 2048u);
  EXPECT_EQ(mem_rest(), 1 - 2048);
}

// With 2000 bytes held, 1046576 remain. Growing to one byte below the budget adds 1046575 and
// passes; growing to the budget adds 1046576 and does not.
TEST(PermanentBudget, AppliesToTheGrowthOfAResize) {
  const struct {
    std::size_t grown_to;
    bool granted;
  } cases[] = {{initial_permanent_budget - 1, true}, {initial_permanent_budget, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grown_to);
    MessageRecorder recorder;
    auto* const block = static_cast<char*>(Wmallocp(2000));
    // The pattern shows later whether the contents survived, both in a block that grew and in one
    // whose growth was refused.
    std::memset(block, 'p', 2000);
    void* const resized = Wreallocp(block, c.grown_to);
    EXPECT_EQ(resized != nullptr, c.granted);
    EXPECT_EQ(mem_permanent(), c.granted ? c.grown_to : 2000u);
    // A refused resize leaves the block valid and unchanged.
    const char* const kept = c.granted ? static_cast<char*>(resized) : block;
    // Only the first 2000 bytes are compared, since the added ones have no defined value.
    EXPECT_EQ(std::string(kept, 2000), std::string(2000, 'p'));
    EXPECT_EQ(Wfree(const_cast<char*>(kept)), 0);
    EXPECT_TRUE(recorder.errors().empty());
  }
}

// The budget is 70 % of a probe, so it must lie below the probe taken just before; the gap leaves
// room for free memory changing between the two.
TEST(PermanentBudget, ZeroMeansProbeOnceOnFirstNeed) {
  MessageRecorder recorder;
  const std::size_t probe = mem_probe();
  EXPECT_GT(probe, 0u);
  EXPECT_EQ(probe % 1024, 0u);
  mem_set_budget(0);
  const std::size_t budget = mem_budget();
  EXPECT_GT(budget, 0u);
  EXPECT_LT(budget, probe);
  EXPECT_EQ(mem_budget(), budget);  // fixed from then on
}

// After the resizes the total is 300 + 20 = 320, of which only the 300 are permanent. Each later
// step uses the pointer the resize returned, as the old one may be stale.
TEST(TrackedMemory, CountsPermanentAndTotalBytes) {
  MessageRecorder recorder;
  void* const permanent = Wmallocp(100);
  void* const temporary = Wmalloc(50);
  EXPECT_EQ(mem_permanent(), 100u);
  EXPECT_EQ(mem_total(), 150u);
  void* const grown = Wreallocp(permanent, 300);
  void* const shrunk = Wrealloc(temporary, 20);
  EXPECT_EQ(mem_permanent(), 300u);
  EXPECT_EQ(mem_total(), 320u);
  EXPECT_EQ(Wfree(shrunk), 0);
  EXPECT_EQ(mem_total(), 300u);
  EXPECT_EQ(mem_rest(), static_cast<long long>(initial_permanent_budget) - 300);
  // rfind with position 0 can match only at the start, so this compares the prefix and leaves out
  // the probe figure, which varies.
  EXPECT_EQ(mem_report().rfind("data base memory : 300/300, rest : ", 0), 0u);
  EXPECT_EQ(Wfree(grown), 0);
  EXPECT_EQ(mem_permanent(), 0u);
  EXPECT_EQ(mem_total(), 0u);
}

// Runs the same steps for both families, with the resize routine chosen to match the one that
// allocated.
TEST(TrackedMemory, ResizeKeepsContentsAndId) {
  for (const bool permanent : {true, false}) {
    SCOPED_TRACE(permanent);
    MessageRecorder recorder;
    const auto resize = permanent ? Wreallocp : Wrealloc;
    // Without this block the one under test would have id 0, which could not be told from a
    // default value.
    Wmalloc(8);  // id 0, so the block under test is id 1
    auto* block = static_cast<char*>(permanent ? Wmallocp(64) : Wmalloc(64));
    for (int i = 0; i < 64; ++i) block[i] = static_cast<char>(i);
    block = static_cast<char*>(resize(block, 1000000));  // large enough to move
    ASSERT_NE(block, nullptr);
    // Shrinking keeps only the first 32 bytes, so the loop below stops there.
    block = static_cast<char*>(resize(block, 32));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(block[i], static_cast<char>(i));
    EXPECT_EQ(Wfree(block), 0);
    // Only Wreallocp names the id of a freed block, so the id can be checked in the permanent case
    // alone.
    if (permanent) {
      EXPECT_EQ(fatal_text([&] { Wreallocp(block, 1); }),
                "Trying to reallocp previously freed memory #1");
    }
  }
}

// A null block takes the plain allocation path, and the family shows in the counters: 10 permanent
// bytes out of 20. Passing each block to the other family's resize then confirms it.
TEST(TrackedMemory, ResizeOfNothingAllocatesInItsFamily) {
  MessageRecorder recorder;
  void* const permanent = Wreallocp(nullptr, 10);
  void* const temporary = Wrealloc(nullptr, 10);
  EXPECT_EQ(mem_permanent(), 10u);
  EXPECT_EQ(mem_total(), 20u);
  EXPECT_EQ(fatal_text([&] { Wrealloc(permanent, 5); }),
            "Trying to realloc (tmp) permanently allocated memory");
  EXPECT_EQ(fatal_text([&] { Wreallocp(temporary, 5); }),
            "Trying to reallocp temporary allocated memory#1");
}

// Each row receives the same three blocks and uses the one it needs. Only the Wreallocp texts
// carry an id, so those rows also check which block was found.
TEST(TrackedMemory, MisuseIsFatalWithTheBlocksId) {
  int foreign = 0;
  const struct {
    const char* what;
    std::function<void(void* freed, void* permanent, void* temporary)> misuse;
    std::string message;
  } cases[] = {
      {"free twice", [](void* f, void*, void*) { Wfree(f); },
       "Trying to free previously freed memory"},
      {"free foreign", [&](void*, void*, void*) { Wfree(&foreign); },
       "Trying to free not allocated or corrupted memory"},
      {"free nothing", [](void*, void*, void*) { Wfree(nullptr); },
       "Trying to free not allocated or corrupted memory"},
      {"realloc freed", [](void* f, void*, void*) { Wrealloc(f, 8); },
       "Trying to realloc previously freed memory"},
      {"realloc permanent", [](void*, void* p, void*) { Wrealloc(p, 8); },
       "Trying to realloc (tmp) permanently allocated memory"},
      {"realloc foreign", [&](void*, void*, void*) { Wrealloc(&foreign, 8); },
       "Trying to realloc (tmp) not allocated or corrupted memory"},
      {"reallocp freed", [](void* f, void*, void*) { Wreallocp(f, 8); },
       "Trying to reallocp previously freed memory #2"},
      {"reallocp temporary", [](void*, void*, void* t) { Wreallocp(t, 8); },
       "Trying to reallocp temporary allocated memory#1"},
      // A pointer the allocator never handed out has no id.
      {"reallocp foreign", [&](void*, void*, void*) { Wreallocp(&foreign, 8); },
       "Trying to reallocp not allocated or corrupted memory #-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder recorder;
    // The order of the three allocations fixes the ids that the expected messages name.
    void* const permanent = Wmallocp(16);  // id 0
    void* const temporary = Wmalloc(24);   // id 1
    void* const freed = Wmalloc(32);       // id 2
    Wfree(freed);
    EXPECT_EQ(fatal_text([&] { c.misuse(freed, permanent, temporary); }), c.message);
    // The refused call changed nothing.
    EXPECT_EQ(mem_permanent(), 16u);
    // 16 permanent and 24 temporary bytes; the 32 freed ones no longer count.
    EXPECT_EQ(mem_total(), 40u);
    EXPECT_EQ(Wfree(permanent), 0);
    EXPECT_EQ(Wfree(temporary), 0);
  }
}

// The answer is 1 whether or not the address is reused: a reused address loses its old entry when
// it is handed out, and a new one gets its own when it is freed.
TEST(TrackedMemory, AFreedAddressNamesTheLastBlockFreedThere) {
  MessageRecorder recorder;
  Wfree(Wmallocp(40));          // id 0
  void* const again = Wmallocp(40);  // id 1, often at the same address
  Wfree(again);
  EXPECT_EQ(fatal_text([&] { Wreallocp(again, 8); }),
            "Trying to reallocp previously freed memory #1");
}

// No recorder is installed, so the default handlers run and a fatal message ends the process with
// code 255.
TEST(TrackedMemoryDeathTest, FreeingTwiceEndsTheProcess) {
  // Nothing else clears the state here, so blocks and handlers left by other tests are dropped
  // first.
  services::reset_tracked_memory();
  services::reset_message_handlers();
  void* const block = Wmalloc(10);
  Wfree(block);
  // The second free happens in a child process, so the registry of this one is unchanged.
  EXPECT_EXIT(Wfree(block), testing::ExitedWithCode(255), "Trying to free previously freed memory");
  // The expected text is a regular expression, so its parentheses are escaped.
  EXPECT_EXIT(Wrealloc(Wmallocp(4), 8), testing::ExitedWithCode(255),
              "Trying to realloc \\(tmp\\) permanently allocated memory");
}

TEST(TrackedMemory, PlatformRefusalIsAnErrorAndKeepsTheBlock) {
  MessageRecorder recorder;
  // The largest budget lets every request here through, so the refusals below come from the
  // platform and are reported instead of silent.
  mem_set_budget(std::numeric_limits<std::size_t>::max());
  auto* const temporary = static_cast<char*>(Wmalloc(10));
  auto* const permanent = static_cast<char*>(Wmallocp(10));
  // Nine letters and the closing zero fill the 10 bytes exactly, so the blocks can be compared as
  // strings below.
  std::memcpy(temporary, "temporary", 10);
  std::memcpy(permanent, "permanent", 10);
  const std::string huge = std::to_string(impossible);

  EXPECT_EQ(Wmallocp(impossible), nullptr);
  EXPECT_EQ(Wrealloc(temporary, impossible), nullptr);
  EXPECT_EQ(Wreallocp(permanent, impossible), nullptr);
  EXPECT_EQ(recorder.errors(), (std::vector<std::string>{
                                   "Wmallocp: No more memory !",
                                   "Wrealloc: unable to increase size from 10 to " + huge + ".",
                                   "Wreallocp: unable to increase size from 10 to " + huge + "."}));
  EXPECT_STREQ(temporary, "temporary");
  EXPECT_STREQ(permanent, "permanent");
  // The refused calls left both sizes at 10, which also shows that a failed resize does not touch
  // the counters.
  EXPECT_EQ(mem_total(), 20u);
  EXPECT_EQ(Wfree(temporary), 0);
  EXPECT_EQ(Wfree(permanent), 0);
}

// The profile changes only the wording. In both forms the call returns null, reports one error and
// counts no bytes.
TEST(TrackedMemory, WmallocFailureTextFollowsTheProfile) {
  const struct {
    AllocFailureText form;
    std::string text;
  } cases[] = {
      {AllocFailureText::with_size,
       "Wmalloc(" + std::to_string(impossible) + ") : No more memory !"},
      {AllocFailureText::without_size, "Wmalloc: No more memory !"},
  };
  for (const auto& c : cases) {
    MessageRecorder recorder;
    set_library_profile({.alloc_failure_text = c.form});
    EXPECT_EQ(Wmalloc(impossible), nullptr);
    EXPECT_EQ(recorder.errors(), std::vector<std::string>{c.text});
    EXPECT_EQ(mem_total(), 0u);
  }
}

// Changes everything a reset must undo: a block of each family, the id counter and the budget.
TEST(TrackedMemory, ResetForgetsBlocksIdsAndBudget) {
  MessageRecorder recorder;
  void* const block = Wmallocp(2000);
  Wmalloc(5);
  mem_set_budget(7);
  reset_tracked_memory();
  EXPECT_EQ(mem_permanent(), 0u);
  EXPECT_EQ(mem_total(), 0u);
  EXPECT_EQ(mem_budget(), initial_permanent_budget);
  // The old pointer serves only as a key and is not read. It is unknown and not freed, because the
  // reset empties both maps. This comes before the next allocation, which could land on the same
  // address and make it live again.
  EXPECT_EQ(fatal_text([&] { Wreallocp(block, 1); }),
            "Trying to reallocp not allocated or corrupted memory #-1");
  void* const first = Wmalloc(1);
  // Id 0 shows that the counter started again. The wrong family is used on purpose, since that
  // message prints the id of a live block.
  EXPECT_EQ(fatal_text([&] { Wreallocp(first, 1); }),
            "Trying to reallocp temporary allocated memory#0");
}

}  // namespace
