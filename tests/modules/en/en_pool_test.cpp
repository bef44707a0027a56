#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_pool.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

int chunkCount(const Pool &pool) {
    int count = 0;
    for (const PoolChunk *chunk = pool.get(); chunk; chunk = chunk->older.get())
        ++count;
    return count;
}

uint32_t lookup(StringTable *table, const std::string &word) {
    // Counted with its terminating NUL, as the prosody passes its words.
    return strtab_lookup(table, word.c_str(), word.size() + 1);
}

TEST(EnPool, TreePoolHandsOutFromTheTopAndGrows) {
    Pool pool = pool_new_chunk(60, 20); // raised to 64 and 24
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->size, 64u);
    EXPECT_EQ(pool->growth, 24u);
    auto *first = static_cast<std::byte *>(pool_alloc(5, pool));
    EXPECT_EQ(first, pool->base + 56);
    auto *second = static_cast<std::byte *>(pool_alloc(56, pool)); // fills the chunk exactly
    EXPECT_EQ(second, pool->base);
    EXPECT_EQ(chunkCount(pool), 1);

    // A request below the growth gets a chunk of the growth; one above it a chunk of its own size.
    void *third = pool_alloc(8, pool);
    EXPECT_EQ(chunkCount(pool), 2);
    EXPECT_EQ(pool->size, 24u);
    EXPECT_EQ(third, pool->base + 16);
    pool_alloc(100, pool);
    EXPECT_EQ(chunkCount(pool), 3);
    EXPECT_EQ(pool->size, 104u);
    EXPECT_EQ(pool->growth, 24u);
    EXPECT_EQ(pool->cursor, pool->base);
    for (uint64_t bytes : {1u, 3u, 9u, 17u})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pool_alloc(bytes, pool)) % 8, 0u) << bytes;
}

TEST(EnPool, ResetKeepsTheOldestChunkAndItsHeader) {
    Pool pool = pool_new_chunk(64, 32);
    auto *header = static_cast<char *>(pool_alloc(32, pool));
    std::memcpy(header, "list header record, 32 bytes...", 32);
    for (int i = 0; i < 10; ++i)
        pool_alloc(24, pool);
    EXPECT_GT(chunkCount(pool), 1);
    pool_reset(pool, 32);
    EXPECT_EQ(chunkCount(pool), 1);
    EXPECT_EQ(pool->base + 32, reinterpret_cast<std::byte *>(header));
    EXPECT_EQ(std::string(header, 31), "list header record, 32 bytes...");
    // The next record lies below the header, not over it.
    EXPECT_EQ(pool_alloc(32, pool), pool->base);
    pool_free(pool);
    EXPECT_FALSE(pool);
}

TEST(EnPool, SizesThatWouldOverflowGiveNull) {
    EXPECT_FALSE(pool_new_chunk(UINT64_MAX - 3, 8));
    EXPECT_FALSE(block_new_chunk(8, UINT64_MAX));
    Pool pool = block_new_chunk(16, 16);
    EXPECT_EQ(block_alloc(UINT64_MAX - 2, pool), nullptr);
    EXPECT_EQ(pool_alloc(UINT64_MAX, pool), nullptr);
    EXPECT_EQ(chunkCount(pool), 1);
    EXPECT_NE(block_alloc(16, pool), nullptr);
    EXPECT_FALSE(strtab_create(UINT32_MAX, UINT64_MAX / 4, 1));
    Pool none;
    EXPECT_EQ(pool_alloc(8, none), nullptr);
}

TEST(EnBlockPool, OffsetsAndCopyOutFollowCreationOrder) {
    Pool pool = block_new_chunk(16, 24);
    auto *a = static_cast<char *>(block_alloc(16, pool)); // exactly fills the first chunk
    EXPECT_EQ(block_offset(a, pool), 0);
    EXPECT_EQ(chunkCount(pool), 1);
    auto *b = static_cast<char *>(block_alloc(20, pool)); // second chunk, 24 bytes
    auto *c = static_cast<char *>(block_alloc(40, pool)); // third, of its own size
    ASSERT_EQ(chunkCount(pool), 3);
    std::memset(a, 'a', 16);
    std::memset(b, 'b', 24);
    std::memset(c, 'c', 40);
    EXPECT_EQ(block_offset(b, pool), 16);
    EXPECT_EQ(block_offset(b + 5, pool), 21);
    EXPECT_EQ(block_offset(c, pool), 40);
    EXPECT_EQ(block_used(pool), 80u);
    EXPECT_EQ(block_offset(nullptr, pool), -1);
    EXPECT_EQ(block_offset(b + 24, pool), -1); // past the used part of its chunk
    int outside = 0;
    EXPECT_EQ(block_offset(&outside, pool), -1);

    std::vector<char> image(block_used(pool));
    block_copy_out(pool, image.data());
    EXPECT_EQ(std::string(image.begin(), image.end()),
              std::string(16, 'a') + std::string(24, 'b') + std::string(40, 'c'));

    block_reset(pool, 12);
    EXPECT_EQ(chunkCount(pool), 1);
    EXPECT_EQ(block_used(pool), 16u);
    EXPECT_EQ(block_offset(a + 15, pool), 15);
}

TEST(EnStringTable, RecencyOfRepeatedWords) {
    StringTablePtr table = strtab_create(20, 20, 0);
    ASSERT_TRUE(table);
    EXPECT_EQ(lookup(table.get(), "house"), 0u);
    EXPECT_EQ(lookup(table.get(), "house"), 1u);
    EXPECT_EQ(lookup(table.get(), "garden"), 0u);
    EXPECT_EQ(lookup(table.get(), "house"), 2u);
    EXPECT_EQ(lookup(table.get(), "house"), 1u);
    EXPECT_EQ(lookup(table.get(), "garden"), 2u);
    // Equal bytes but another length is another text.
    EXPECT_EQ(strtab_lookup(table.get(), "house", 5), 0u);

    uint64_t *values = nullptr;
    lookup(table.get(), "tree");
    EXPECT_EQ(strtab_lookup(table.get(), "tree", 5, &values), 1u);
    ASSERT_NE(values, nullptr);
    values[0] = 42;
    lookup(table.get(), "sky");
    EXPECT_EQ(strtab_lookup(table.get(), "tree", 5, &values), 2u);
    EXPECT_EQ(values[0], 42u); // the value words move with the entry
}

TEST(EnStringTable, FullTableDropsTheOldestUnlessItIsLookedUp) {
    StringTablePtr table = strtab_create(20, 20, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lookup(table.get(), "w" + std::to_string(i)), 0u);
    // w0 is the 20th most recent: looking it up keeps it, now as the most recent.
    EXPECT_EQ(lookup(table.get(), "w0"), 20u);
    EXPECT_EQ(lookup(table.get(), "w0"), 1u);
    EXPECT_EQ(lookup(table.get(), "w1"), 20u);
    // A 21st text takes the place of the oldest, now w2.
    EXPECT_EQ(lookup(table.get(), "w20"), 0u);
    EXPECT_EQ(lookup(table.get(), "w2"), 0u);
    // The move leaves its old slot emptied; the search passes over it but counts the step.
    EXPECT_EQ(lookup(table.get(), "w20"), 2u);
    EXPECT_EQ(lookup(table.get(), "w0"), 5u);
}

TEST(EnStringTable, ResetForgetsEveryText) {
    StringTablePtr table = strtab_create(20, 20, 0);
    for (int i = 0; i < 60; ++i) // texts beyond the first chunk's room grow the pool
        lookup(table.get(), "a rather long word number " + std::to_string(i));
    EXPECT_GT(chunkCount(table->pool), 1);
    EXPECT_EQ(strtab_reset(table.get()), 19u);
    EXPECT_EQ(chunkCount(table->pool), 1);
    for (int i = 40; i < 60; ++i)
        EXPECT_EQ(lookup(table.get(), "a rather long word number " + std::to_string(i)), 0u) << i;
    EXPECT_EQ(lookup(table.get(), "a rather long word number 59"), 1u);
    strtab_free(table);
    EXPECT_FALSE(table);
}

TEST(EnTarchError, WarningsGoToTheBoundReporterOnly) {
    test::CaptureTrace outer, inner;
    Reporter outerReporter(&outer, 1, nullptr, "outer");
    Reporter innerReporter(&inner, 2, nullptr, "inner");
    tarch_error("%s (test): dropped", "nobody"); // nothing bound: no output anywhere
    {
        ScopedTarchReporter bindOuter(&outerReporter);
        tarch_error("%s (test): first %d", "a.cpp", 1);
        {
            ScopedTarchReporter bindInner(&innerReporter);
            tarch_error("%s (test): second", "b.cpp");
        }
        tarch_error("%s (test): third", "c.cpp");
    }
    tarch_error("%s (test): dropped again", "nobody");
    ASSERT_EQ(outer.records.size(), 2u);
    EXPECT_EQ(outer.records[0].level, TessivaneTrace::TRACE_WARNING);
    EXPECT_EQ(outer.texts(), "a.cpp (test): first 1\nc.cpp (test): third\n");
    EXPECT_EQ(inner.texts(), "b.cpp (test): second\n");
}

} // namespace
