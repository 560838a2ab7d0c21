/*
 * Exercises the storage pool through its functions and by reading used and capacity directly:
 * rounding, growth in steps, trimming and refusals. Where a request must fail, the recorded error
 * text is compared in full, and the counters are read again to show that the pool stayed as it
 * was. The totals of mem_permanent tie the pool to the tracked memory beneath it: the record plus
 * the area, and nothing once both are freed.
 */
#include "services/storage_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "services/message_recorder_test.h"
#include "services/status.h"
#include "services/tracked_memory.h"

namespace {

using namespace services;
using testing_support::MessageRecorder;

const char* text_at(const StoragePool* pool, int offset) {
  return static_cast<const char*>(pool_ptr(pool, offset));
}

TEST(StoragePool, AllocationsAreRoundedUpToFourBytes) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(64);
  // The cases share one pool, so their order matters. 1, 4 and 5 bytes take 4, 4 and 8, which puts
  // the end at 16. A request for 0 returns that end and takes nothing, so the 7 bytes after it
  // start at 16 as well and end at 24.
  const struct {
    std::size_t n;
    int offset;
  } cases[] = {{1, 0}, {4, 4}, {5, 8}, {0, 16}, {7, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(pool_alloc(pool, c.n), c.offset);
  }
  EXPECT_EQ(pool->used, 24);
  pool_free(pool);
}

TEST(StoragePool, GrowsByItsInitialSize) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(80);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(pool_alloc(pool, 4), 4 * i);
  EXPECT_EQ(pool->capacity, 80);
  EXPECT_EQ(pool_alloc(pool, 4), 80);
  EXPECT_EQ(pool->capacity, 160);
  // The request needs 84 + 200 = 284 bytes, so 160 grows by two steps of 80, not to the exact
  // size.
  EXPECT_EQ(pool_alloc(pool, 200), 84);
  EXPECT_EQ(pool->capacity, 320);
  EXPECT_EQ(mem_permanent(), sizeof(StoragePool) + 320);
  pool_free(pool);
  EXPECT_EQ(mem_permanent(), 0u);
}

TEST(StoragePool, APoolOfSizeZeroStillGrows) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(0);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool_alloc(pool, 10), 0);
  EXPECT_EQ(pool->capacity, pool_min_step);
  // The 10 bytes before took 12. The text needs 28 with its closing zero, 40 in all, so the
  // capacity goes from 16 to 48.
  EXPECT_EQ(pool_strdup(pool, "a text longer than one step"), 12);
  EXPECT_STREQ(text_at(pool, 12), "a text longer than one step");
  EXPECT_EQ(pool->capacity % pool_min_step, 0);
  pool_free(pool);
}

TEST(StoragePool, OffsetsSurviveTheAreaMoving) {
  MessageRecorder recorder;
  // Each text takes 4 bytes, 2000 in all, so an area of 8 has to grow many times while the early
  // offsets stay in use.
  StoragePool* const pool = pool_new(8);
  std::vector<int> offsets;
  for (int i = 0; i < 500; ++i) offsets.push_back(pool_strdup(pool, std::to_string(i).c_str()));
  for (int i = 0; i < 500; ++i) ASSERT_STREQ(text_at(pool, offsets[i]), std::to_string(i).c_str());
  EXPECT_TRUE(recorder.errors().empty());
  pool_free(pool);
}

TEST(StoragePool, PointerOnlyForUsedOffsets) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(16);
  const int offset = pool_alloc(pool, 6);
  EXPECT_EQ(pool_ptr(pool, offset), pool->base);
  // Offset 7 is padding of the 6 bytes asked for; it is valid because the limit is the rounded
  // used count.
  EXPECT_EQ(pool_ptr(pool, 7), pool->base + 7);
  EXPECT_EQ(pool_ptr(pool, -1), nullptr);
  EXPECT_TRUE(recorder.errors().empty());
  EXPECT_EQ(pool_ptr(pool, pool->used), nullptr);
  EXPECT_EQ(recorder.errors(),
            std::vector<std::string>{"Dynamic storage: trying to access unallocated memory\n"});
  pool_free(pool);
}

TEST(StoragePool, TrimThenGrowAgain) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(100);
  const int offset = pool_strdup(pool, "kept");
  pool_trim(pool);
  EXPECT_EQ(pool->capacity, 8);
  EXPECT_EQ(mem_permanent(), sizeof(StoragePool) + 8);
  EXPECT_EQ(pool_alloc(pool, 4), 8);
  // Trimming leaves the step at the initial 100, so the area grows from 8 to 108.
  EXPECT_EQ(pool->capacity, 108);
  EXPECT_STREQ(text_at(pool, offset), "kept");
  pool_free(pool);
}

TEST(StoragePool, GrowthRefusedByTheBudgetIsAnError) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(2048);
  mem_set_budget(3000);
  EXPECT_EQ(pool_alloc(pool, 2048), 0);
  // One byte more asks for a whole step, and 4096 bytes exceed the budget of 3000.
  EXPECT_EQ(pool_alloc(pool, 1), status::failure);
  EXPECT_EQ(recorder.errors(),
            std::vector<std::string>{
                "Dynamic storage: no more memory, could not expand from 2048 to 4096 bytes\n"});
  EXPECT_EQ(pool->used, 2048);
  EXPECT_EQ(pool->capacity, 2048);
  pool_free(pool);
}

TEST(StoragePool, NewPoolRefusedByTheBudgetLeavesNothing) {
  MessageRecorder recorder;
  mem_set_budget(2000);
  EXPECT_EQ(pool_new(2000), nullptr);
  EXPECT_EQ(recorder.errors(), std::vector<std::string>{"Dynamic storage: no more memory\n"});
  // The record is allocated before the area, so a refused area must give the record back.
  EXPECT_EQ(mem_permanent(), 0u);
}

TEST(StoragePool, ALargeRequestInASmallPoolEndsAsOneStepAtATime) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(0);
  EXPECT_EQ(pool_alloc(pool, 100001), 0);
  EXPECT_EQ(pool->used, 100004);
  EXPECT_EQ(pool->capacity, 100016);  // the first multiple of the step that holds it
  pool_free(pool);
}

TEST(StoragePool, RequestBeyondThirtyTwoBitOffsetsIsRefusedAtOnce) {
  MessageRecorder recorder;
  StoragePool* const pool = pool_new(16);
  EXPECT_EQ(pool_alloc(pool, 12), 0);
  // The request rounds up to 2147483640; with the 12 bytes in use that makes 2147483652, above
  // INT_MAX, and it is refused before the area is touched.
  EXPECT_EQ(pool_alloc(pool, std::size_t{INT_MAX} - 8), status::failure);
  EXPECT_EQ(recorder.errors(),
            std::vector<std::string>{
                "Dynamic storage: no more memory, could not expand from 16 to 2147483652 bytes\n"});
  EXPECT_EQ(pool->capacity, 16);
  EXPECT_EQ(pool->used, 12);
  pool_free(pool);
}

}  // namespace
